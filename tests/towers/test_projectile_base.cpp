// The projectile base's computations: area damage with its falloff and who it spares, the
// heading, the weave offset and the steering step.
#include <gtest/gtest.h>

#include <cmath>

#include "ShellFixture.h"

namespace {

using ProjectileBase = ShellLevelTest;

// The falloff is linear, damage × (1 − distance / radius). With radius 2 and damage 100, a unit 1
// away loses 100 × (1 − 0.5) = 50 and one 1.5 away loses 25.
TEST_F(ProjectileBase, AreaDamageFallsOffToZeroOnTheRimAndSparesAirDoomedAndOutsideUnits) {
    struct Case {
        const char* name;
        Vec2 at;
        PATH_TYPE road;
        float theoretical;
        // Zero and -1 are different outcomes: the unit on the rim loses no health but is still
        // hit, so its weapon mark changes.
        float expectedDamage;  // -1: not hit at all (its weapon mark stays)
    };
    const float radius = 2, damage = 100;
    const Case cases[] = {
        {"centre", {0, 0}, PATH_TYPE::GROUND, 0, 100},
        {"half way", {1, 0}, PATH_TYPE::GROUND, 0, 50},
        {"a quarter from the rim", {0, -1.5f}, PATH_TYPE::GROUND, 0, 25},
        {"on the rim", {2, 0}, PATH_TYPE::GROUND, 0, 0},
        {"just outside", {2.001f, 0}, PATH_TYPE::GROUND, 0, -1},
        {"sea unit", {0, 1}, PATH_TYPE::SEA, 0, 50},
        {"air unit at the centre", {0, 0}, PATH_TYPE::AIR, 0, -1},
        {"doomed by shells in flight", {0, 0}, PATH_TYPE::GROUND, 1000, -1},
        {"partly reserved", {0, 0}, PATH_TYPE::GROUND, 400, 100},
    };
    // All the units stand on the map together and one blast meets them all. The list keeps the
    // order of the cases, so one index serves both.
    std::vector<UnitEnemy*> enemies;
    for (const Case& c : cases) {
        UnitEnemy* e = Enemy(c.at, 1000, c.road);
        // Damage already on its way counts against health 1000: 1000 reserved leaves nothing to
        // kill and the unit is spared, 400 leaves 600 and it takes the full 100.
        e->theoreticalDamage = c.theoretical;
        // A mark other than the mortar's, so that a change shows the blast reached the unit even
        // where the damage is 0.
        e->WeaponEnemyType = WEAPON_TYPE::BULLET;
        enemies.push_back(e);
    }
    auto* shell = Shell<WMortal>("WeaponMortal", {5, 5}, {0, 0}, {{"Power", damage}});
    ASSERT_NE(shell, nullptr);
    shell->engineLevel = level;
    // The centre is passed in, so the expected numbers follow from each unit's distance to {0, 0},
    // not from where the shell is.
    shell->AreaDamageEnemies({0, 0}, radius, damage);
    for (size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].expectedDamage < 0) {
            EXPECT_EQ(enemies[i]->HealthCurrent, 1000);
            EXPECT_EQ(enemies[i]->WeaponEnemyType, WEAPON_TYPE::BULLET);
        } else {
            EXPECT_NEAR(1000 - enemies[i]->HealthCurrent, cases[i].expectedDamage, 1e-3f);
            EXPECT_EQ(enemies[i]->WeaponEnemyType, WEAPON_TYPE::MORTAL);
        }
    }
}

TEST_F(ProjectileBase, ABlastOfNoRadiusHurtsNobody) {
    UnitEnemy* e = Enemy({0, 0}, 1000);
    auto* shell = Shell<WMortal>("WeaponMortal", {5, 5}, {0, 0}, {{"Power", 100}});
    shell->engineLevel = level;
    // Zero matters because the falloff divides by the radius, and the unit stands on the centre: 0
    // / 0. NaN matters because it fails every comparison, so a plain "radius <= 0" test would let
    // it through.
    for (float radius : {0.f, -1.f, std::nanf("")}) {
        SCOPED_TRACE(radius);
        shell->AreaDamageEnemies({0, 0}, radius, 100);
        shell->AreaFreezeDamageEnemies({0, 0}, radius, 100, 0.5f, 3);
        shell->AreaFlameDamageEnemies({0, 0}, radius, 100, 1, 3);
        // The same unit serves all three radii, so harm done by an earlier one would also show in
        // the later rounds.
        EXPECT_EQ(e->HealthCurrent, 1000);
        EXPECT_EQ(e->FrozenTime, 0);
        EXPECT_EQ(e->BurningLifeTime, 0);
    }
}

TEST_F(ProjectileBase, FreezingScalesByTheFalloffAndFireThawsAndBurnsUnscaled) {
    UnitEnemy* e = Enemy({1, 0}, 1000);
    auto* shell = Shell<WMortal>("WeaponMortal", {5, 5}, {0, 0}, {});
    shell->engineLevel = level;
    // The unit is 1 from the centre of a blast of radius 2, so everything is halved: time 6 to 3,
    // coefficient 0.4 to 0.2, damage 10 to 5, which leaves 995.
    shell->AreaFreezeDamageEnemies({0, 0}, 2, 10, 0.4f, 6);
    EXPECT_NEAR(e->FrozenTime, 3, 1e-5f);
    EXPECT_NEAR(e->FrozenVelosityCoeff, 0.2f, 1e-5f);
    EXPECT_NEAR(e->HealthCurrent, 995, 1e-3f);
    // This has to follow the freezing, or there would be nothing to thaw. The burning time 4 and
    // power 0.7 arrive whole, although the unit is still half way to the rim.
    shell->AreaFlameDamageEnemies({0, 0}, 2, 10, 0.7f, 4);
    EXPECT_EQ(e->FrozenTime, 0);
    EXPECT_EQ(e->FrozenVelosityCoeff, 1);
    EXPECT_EQ(e->BurningLifeTime, 4);
    EXPECT_EQ(e->BurningPower, 0.7f);
}

TEST_F(ProjectileBase, AreaDamageIsCreditedToTheFiringTower) {
    Tower* tower = Built("TOWER_HOWITZER", {20, 20});
    UnitEnemy* e = Enemy({0, 0}, 1000);
    auto* shell = Shell<WMortal>("WeaponMortal", {5, 5}, {0, 0}, {});
    shell->engineLevel = level;
    shell->TowerOwner = tower;
    // Only the growth of the log is compared, so whatever it held before the blast does not
    // matter.
    float before = tower->DamageLog();
    shell->AreaDamageEnemies({0, 0}, 2, 80);
    EXPECT_NEAR(tower->DamageLog() - before, 80, 1e-3f);
    EXPECT_NEAR(e->HealthCurrent, 920, 1e-3f);
}

TEST(ProjectileHeading, PointsUpAtZeroAndGivesMinusNinetyForNoDifference) {
    struct Case {
        Vec2 to;
        float expected;
    };
    // Angles grow anticlockwise from up: right is -90 and left is 90. Equal points have no
    // direction, and the fixed answer for them is -90.
    for (const Case& c : {Case{{0, 1}, 0}, Case{{1, 0}, -90}, Case{{-1, 0}, 90}, Case{{0, -3}, -180}, Case{{0, 0}, -90}}) {
        SCOPED_TRACE(c.expected);
        // Compared as a difference of angles, so that -180 and 180 pass as the same heading.
        EXPECT_NEAR(Mathf::DeltaAngle(Weapon::HeadingTo({0, 0}, c.to), c.expected), 0, 1e-4f);
    }
}

TEST_F(ProjectileBase, TheWeaveVanishesOneUnitBeforeTheTargetAndGrowsWithTheShot) {
    auto* shell = Shell<WTornado>("WeaponTornado", {0, 0}, {0, 11}, {});
    shell->startPoint = {0, 0};
    shell->beginTargetDistance = 11;
    shell->offsetMissleVector = {1, 0};
    struct Case {
        float y;             // along the shot
        float maxDistance;   // the weave's reference distance
        float expected;
    };
    // p = (distance left − 1) / 11; w = (11 / max) × p × sin(2πp) × (−7)
    auto w = [](float left, float max) {
        // With 11 left p is 10/11, and with 1 left it is 0, which is where the weave vanishes.
        float p = (left - 1) / 11;
        // For 11 left and a reference of 13.75: 0.8 × 0.909 × sin(327.3°) × -7, about 2.75.
        return 11 / max * p * std::sin(2 * Mathf::PI * p) * -7;
    };
    // The distance left is 11 - y, so y = 8 pairs with w(3, ...) and y = 10 leaves 1 and no
    // offset.
    for (const Case& c : {Case{10, 13.75f, 0}, Case{0, 13.75f, w(11, 13.75f)}, Case{5.5f, 13.75f, w(5.5f, 13.75f)},
                          Case{8, 13.75f, w(3, 13.75f)}, Case{8, 11, w(3, 11)}}) {
        SCOPED_TRACE(c.y);
        shell->VirtualPosition = {0, c.y};
        shell->MaxTargetDistance = c.maxDistance;
        Vec2 o = shell->GetOffsetVector();
        EXPECT_NEAR(o.x, c.expected, 1e-4f);
        // The offset lies along offsetMissleVector, here the x axis, so y stays exactly 0.
        EXPECT_EQ(o.y, 0);
    }
    shell->VirtualPosition = {0, 8};
    shell->MaxTargetDistance = 11;
    float wide = shell->GetOffsetVector().x;
    shell->MaxTargetDistance = 13.75f;
    EXPECT_NEAR(shell->GetOffsetVector().x, wide * 0.8f, 1e-5f) << "a 1.25 times wider reference weaves 0.8 as wide";
}

TEST_F(ProjectileBase, TheSteeringStepMovesOnTheOldHeadingThenTurnsAFractionOfTheWay) {
    auto* shell = Shell<WMortal>("WeaponMortal", {0, 0}, {10, 0}, {});
    shell->VirtualPosition = {0, 0};
    shell->VirtualAngle = 0;  // up
    // The target is to the right but the heading is up, so a move to {0, 1} proves that the step
    // used the old heading.
    shell->DistanceCurrentFrame = 1;
    shell->MoveRotateWeaponFoward({});
    EXPECT_NEAR(shell->VirtualPosition.x, 0, 1e-5f);
    EXPECT_NEAR(shell->VirtualPosition.y, 1, 1e-5f);
    // The heading wanted is taken before the move (−90°); 6 % of the turn is taken, wrapped to [0, 360).
    float desired = Weapon::HeadingTo({0, 0}, {10, 0});
    // -90 × 3 × 0.02 is -5.4, and adding 360 gives 354.6. The 360 goes in before fmod, which would
    // otherwise keep the minus sign.
    float expected = std::fmod(desired * 3 * 0.02f + 360, 360.f);
    EXPECT_NEAR(shell->VirtualAngle, expected, 1e-3f);
    EXPECT_GE(shell->VirtualAngle, 0);
    EXPECT_LT(shell->VirtualAngle, 360);
}

TEST_F(ProjectileBase, CheckEndLatchesWithinOneStepAndItsAccuracy) {
    auto* shell = Shell<WMortal>("WeaponMortal", {0, 0}, {0, 1}, {});
    shell->VirtualPosition = {0, 0};
    shell->DistanceCurrentFrame = 0.5f;
    // The target is 1 away and the step covers 0.5, which is too short. An accuracy of 0.5 brings
    // the reach to exactly 1, and that counts as arrived.
    EXPECT_FALSE(shell->CheckEnd());
    EXPECT_TRUE(shell->CheckEnd(0.5f));
    // The same call as the first, with nothing moved in between; it is true now only because the
    // call before it succeeded, so the order of the three matters.
    EXPECT_TRUE(shell->CheckEnd()) << "latched";
}

}  // namespace
