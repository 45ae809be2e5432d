/*
 * Spawns single enemies on a lane, writes their state directly and advances the level by hand to
 * check walking, damage, burning, freezing, escape and the health bar. Steps(n) runs n fixed steps
 * of 0.02 s, and expected values are worked out from that step. A cause set between steps often
 * shows its result only in the next one, so the number of steps before a check matters. Health,
 * kill count and score belong to the level that the enemies of a test share, and the player starts
 * with 20 health.
 */
#include <cmath>

#include "tests/level/EnemyFixture.h"

#include "engine/ui/UiImage.h"
#include "level/ProgressBarHealth.h"

namespace {

// The speed of 2.5 makes 0.05 per fixed step, which the start distances near the lane end below
// rely on.
UnitEnemyData Car() {
    UnitEnemyData row = EnemyRow("Car_1", PATH_TYPE::GROUND, UNIT_TYPE::MACHINE, "enemy_car_1", 140, 2, 7, 2.5f, 1);
    row.createSoldierCount = 1;
    return row;
}

}  // namespace

TEST_F(EnemyLevelTest, WalksItsLaneByTravelledDistanceInFixedSteps) {
    UnitEnemy* unit = Spawn(Car());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->status(), UnitStatus::Working);
    PathLevel* road = data->DictionaryPathLevel.at("Road Ground").Get();
    // The checks below divide by 22, so the lane length is confirmed first.
    ASSERT_FLOAT_EQ(road->DistanceLength[0], 22);

    Steps(40);
    // 40 steps of 0.05 make a distance of 2, which is 2 / 22, about 0.091, of the lane.
    EXPECT_NEAR(unit->DistanceTraveled, 2.5f * 0.02f * 40, 1e-4);
    EXPECT_NEAR(unit->PositionPath, unit->DistanceTraveled / 22, 1e-5);
    Vec2 expected = road->GetPoint(unit->PositionPath, 0);
    EXPECT_NEAR(unit->VirtualPosition.x, expected.x, 1e-5);
    EXPECT_NEAR(unit->VirtualPosition.y, expected.y, 1e-5);
    EXPECT_NEAR(unit->VirtualAngle, 0, 1e-3) << "walking up the lane faces up";

    // With the level stopped, neither the logical distance nor the drawn position may move, so
    // both are kept for an exact comparison.
    Work(false);
    float distance = unit->DistanceTraveled;
    Vec2 drawn = unit->InterpolatePosition;
    Steps(25);
    EXPECT_EQ(unit->DistanceTraveled, distance) << "no step while the level does not work";
    EXPECT_EQ(unit->InterpolatePosition, drawn);

    Work(true);
    Steps(1);
    EXPECT_GT(unit->DistanceTraveled, distance);
    EXPECT_LE(unit->InterpolatePosition.y, unit->VirtualPosition.y) << "the body eases behind its logical position";
}

TEST_F(EnemyLevelTest, ArmourDividesDamageByOnePlusArmourTimesForce) {
    struct Case {
        float armor, force, damage, dealt;
    };
    // Damage is divided by 1 + armour * force: 10 / (1 + 2 * 0.5) = 5 and 50 / (1 + 4 * 1) = 10.
    // When either factor is 0 the divisor is 1 and the full damage lands.
    for (Case c : {Case{2, 0.5f, 10, 5}, Case{2, 0, 10, 10}, Case{0, 1, 10, 10}, Case{4, 1, 50, 10}}) {
        SCOPED_TRACE(testing::Message() << "armour " << c.armor << " force " << c.force);
        UnitEnemy* unit = Spawn(Car());
        unit->ArmorCurrent = c.armor;
        float before = unit->HealthCurrent;
        unit->AddDamage(nullptr, c.damage, c.force);
        EXPECT_NEAR(before - unit->HealthCurrent, c.dealt, 1e-4);
        EXPECT_TRUE(unit->progressBarHealth->isShowProgressBar);
        // A hit shows the bar and sets its countdown to 3 seconds.
        EXPECT_FLOAT_EQ(unit->progressBarHealth->timeLeft, 3);
    }
}

TEST_F(EnemyLevelTest, BurningDealsItsPowerEveryFixedStepWhateverTheArmour) {
    UnitEnemy* unit = Spawn(Car());
    unit->ArmorCurrent = 10;
    unit->BurningLifeTime = 1;
    unit->BurningPower = 1;
    float before = unit->HealthCurrent;
    Steps(25);
    EXPECT_NEAR(before - unit->HealthCurrent, 25, 1e-3) << "1 per step is 50 a second, armour ignored";
    EXPECT_EQ(unit->WeaponEnemyType, WEAPON_TYPE::FLAME);
    // 60 steps in all, ten more than the burn lasts, so that damage after its end would break the
    // upper bound.
    Steps(35);
    // The second's end falls on the 50th step, give or take the rounding of 0.02 s steps.
    EXPECT_GE(before - unit->HealthCurrent, 50 - 1e-3);
    EXPECT_LE(before - unit->HealthCurrent, 51 + 1e-3) << "the burn ends after its second";
    EXPECT_LE(unit->BurningLifeTime, 0);
    EXPECT_EQ(unit->TowerLastDamage.Get(), nullptr);
}

TEST_F(EnemyLevelTest, ABurnThatKillsIsReportedAsAKillAtTheNextStepEvenAtTheLaneEnd) {
    // One step of 0.05 from 21.99 passes the end at 22, and the burn empties the health in that
    // same step. Both an escape and a kill are then due, and the kill must win.
    UnitEnemy* unit = Spawn(Car(), "Road Ground", 0, 21.99f);
    unit->BurningLifeTime = 1;
    unit->BurningPower = unit->HealthCurrent + 1;
    Steps(1);
    EXPECT_GE(unit->PositionPath, 1);
    EXPECT_LE(unit->HealthCurrent, 0);
    EXPECT_EQ(unit->status(), UnitStatus::Working);
    Steps(1);
    EXPECT_EQ(level->DestroyUnitEnemyCount, 1);
    EXPECT_EQ(level->GetHealth(), 20) << "a kill costs no health";
}

TEST_F(EnemyLevelTest, FreezingSlowsTenPercentOfTheWayPerStepAndEnds) {
    UnitEnemy* unit = Spawn(Car());
    unit->FrozenTime = 0.1f;
    unit->FrozenVelosityCoeff = 0.5f;
    // The factor moves a tenth of the way to its target: 1 + (0.5 - 1) * 0.1 = 0.95, then 0.95 +
    // (0.5 - 0.95) * 0.1 = 0.905.
    Steps(1);
    EXPECT_NEAR(unit->VelosityCoeff, 0.95f, 1e-5);
    Steps(1);
    EXPECT_NEAR(unit->VelosityCoeff, 0.905f, 1e-5);
    Steps(3);
    EXPECT_LE(unit->FrozenTime, 1e-6);
    float slowest = unit->VelosityCoeff;
    Steps(1);
    EXPECT_NEAR(unit->VelosityCoeff, slowest + (1 - slowest) * 0.1f, 1e-5) << "climbs back toward 1";
    Steps(400);
    EXPECT_NEAR(unit->VelosityCoeff, 1, 1e-3);
    // Long after the recovery the factor must not have crept above full speed.
    Steps(200);
    EXPECT_LE(unit->VelosityCoeff, 1);

    UnitEnemyData plane = EnemyRow("Plane_1", PATH_TYPE::AIR, UNIT_TYPE::AIR, "enemy_plane_1", 220, 0, 5, 3, 1);
    UnitEnemy* aircraft = Spawn(plane, "Road Air");
    aircraft->FrozenTime = 1;
    aircraft->FrozenVelosityCoeff = 0.2f;
    Steps(5);
    EXPECT_EQ(aircraft->VelosityCoeff, 1) << "aircraft are never slowed";
    EXPECT_EQ(aircraft->FrozenTime, 1) << "and their freeze is not counted down";
}

TEST_F(EnemyLevelTest, TheFreezeTintFadesInWhileFrozenAndBackAfter) {
    UnitEnemy* unit = Spawn(Car());
    Steps(1);
    unit->FrozenTime = 0.5f;
    unit->FrozenVelosityCoeff = 0.5f;
    // 0.5 s is 25 steps, so after ten the unit is still frozen and the tint on its way in.
    Steps(10);
    EXPECT_TRUE(unit->isFadeFrozenColor);
    EXPECT_LT(unit->spriteColor.r, 1);
    Steps(400);
    EXPECT_FALSE(unit->isFadeFrozenColor);
    EXPECT_NEAR(unit->spriteColor.r, 1, 0.01);
}

TEST_F(EnemyLevelTest, AnEscapeCostsThePlayerDamageRoundedUpOnce) {
    UnitEnemyData row = Car();
    // 1.2 is rounded up to 2, which takes the player from 20 to 18.
    row.Dictionary_Data.at("playerdamage") = 1.2f;
    // 0.1 before the end is two steps of 0.05; five leave room for rounding.
    UnitEnemy* unit = Spawn(row, "Road Ground", 0, 21.9f);
    Steps(5);
    EXPECT_EQ(level->GetHealth(), 18);
    EXPECT_EQ(level->HealthSpent, 2);
    EXPECT_EQ(level->LifeUnitEnemyCount, 0);
    EXPECT_TRUE(level->TargetListGround.empty());
    EXPECT_EQ(level->DestroyUnitEnemyCount, 0);
    EXPECT_EQ(level->scores, 0) << "an escape earns nothing";
    EXPECT_LE(unit->PositionPath, 1);
    // The long wait shows that an enemy that got through is not charged again.
    Steps(200);
    EXPECT_EQ(level->GetHealth(), 18);
    EXPECT_TRUE(level->ExplosionDataPool.empty()) << "an escape shows no explosion";
}

TEST_F(EnemyLevelTest, TheHealthBarShowsGreenOrangeOrRedAndHidesOnlyWhenHealthy) {
    struct Case {
        float left;
        Color color;
        bool hidesAfter3s;
    };
    // 0.6 itself is still green, 0.59 is orange and 0.29 red. Only the green bar may hide when its
    // time is up.
    for (Case c : {Case{0.6f, {0, 1, 0, 0.6f}, true}, Case{0.59f, {1, 0.7f, 0, 0.6f}, false},
                   Case{0.29f, {1, 0, 0, 0.6f}, false}}) {
        SCOPED_TRACE(c.left);
        // Speed 0 keeps the unit from reaching the lane end while the bar's time runs out, and a
        // health of 100 makes the damage below a plain percentage: 40 points leave 0.6.
        UnitEnemy* unit = Spawn(EnemyRow("Box", PATH_TYPE::GROUND, UNIT_TYPE::MACHINE, "enemy_car_2", 100, 0, 1, 0, 1));
        // A user-interface bar beside the sprite one.
        UiImage* image = GameObject::Create("Bar Image")->AddComponent<UiImage>();
        unit->progressBarHealth->imageProgress = image;
        Steps(1);  // a new unit starts again at its first frame
        unit->AddDamage(nullptr, 100 * (1 - c.left), 0);
        Steps(1);
        ProgressBarHealth* bar = unit->progressBarHealth;
        EXPECT_EQ(bar->progressColor, c.color);
        EXPECT_TRUE(bar->is_imageProgress);
        EXPECT_NEAR(image->fillAmount, c.left, 1e-4f);
        EXPECT_EQ(image->color, c.color);
        EXPECT_TRUE(bar->spriteProgress->activeSelf());
        // 160 steps are 3.2 s, just past the 3 seconds a hit shows the bar.
        Steps(160);
        EXPECT_EQ(bar->isShowProgressBar, !c.hidesAfter3s);
        EXPECT_EQ(bar->spriteProgress->activeSelf(), !c.hidesAfter3s);
    }
}
