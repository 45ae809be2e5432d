/*
 * Follows enemies from their data row to their death and back into a pool, and checks the
 * explosions, craters, sounds and soldiers they leave. Tests spawn units through the fixture,
 * usually end them with Kill, and run steps before they read the level's counters, target lists
 * and pools. Much of that state is shared by all units of a level, so tests that run several cases
 * clear lists, take counts beforehand or wait until old wrecks are pooled. A step is 0.02 s, so
 * the frequent wait of 400 steps is 8 s.
 */
#include <cmath>
#include <limits>
#include <set>

#include "tests/level/EnemyFixture.h"

#include "engine/Templates.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/ParticleSystem.h"
#include "level/CraterEffect.h"
#include "level/ExplosionPool.h"
#include "level/SoundExplosion.h"

namespace {

// The row most tests adjust: health 100 and money 3 before any coefficients.
UnitEnemyData Soldier() {
    return EnemyRow("Grunt", PATH_TYPE::GROUND, UNIT_TYPE::HUMAN, "enemy_soldier_1", 100, 0, 3, 1, 1);
}

// The weapon is set before the damage because the unit's death depends on it: explosion, crater
// and soldier differ by weapon. Ten times the current health leaves a wide margin, and the added 1
// keeps the damage above 0 for a unit without health.
void Kill(UnitEnemy* unit, WEAPON_TYPE weapon = WEAPON_TYPE::BULLET) {
    unit->WeaponEnemyType = weapon;
    unit->AddDamage(nullptr, unit->HealthCurrent * 10 + 1, 0);
}

// Idle explosions remain in the world while pooled, so those that are not active are left out.
int ActiveExplosions() {
    int n = 0;
    for (GameObject* o : World::Current().AllObjects())
        if (o->activeInHierarchy() && o->GetComponent<ExplosionPool>()) ++n;
    return n;
}

}  // namespace

TEST_F(EnemyLevelTest, NamesEnemiesByRowAndARunningCounter) {
    UnitEnemy* first = Spawn(Soldier());
    UnitEnemy* second = Spawn(Tank());
    // One counter serves all rows: the tank is number 2 although it is the first of its name.
    EXPECT_EQ(first->UniqueName(), "Grunt 1");
    EXPECT_EQ(first->gameObject()->name(), "Grunt 1");
    EXPECT_EQ(second->UniqueName(), "Tank_1 2");
    EXPECT_EQ(level->CreatedUnitEnemyCount, 2);
    EXPECT_EQ(level->LifeUnitEnemyCount, 2);
    ASSERT_EQ(level->TargetListGround.size(), 2u);
    EXPECT_EQ(level->TargetListGround[0].Get(), first);
}

// Health is the row's 100 times chealth 2, times a difficulty, a remote and a wave factor. For a
// boss the level's own factor gives way to another: easy takes the medium value (200 x 0.65 =
// 130), medium takes the hard one (200 x 1 = 200) and nightmare takes 1.5 (300).
TEST_F(EnemyLevelTest, ValuesComeFromTheRowTimesTheDifficultyFactors) {
    data->Difficulty_Medium_Value = 0.65f;
    data->Difficulty_Hard_Value = 1;
    data->Difficulty_Nightmare_Value = 1.5f;
    struct Case {
        const char* difficulty;
        bool boss;
        float levelFactor, remote, wave, health;
    };
    // The nightmare boss has a level factor of 1 here, so its 300 can come only from
    // Difficulty_Nightmare_Value. The last case multiplies two factors: 200 x 0.65 x 1.5 = 195.
    for (Case c : {Case{"medium", false, 0.65f, 1, 1, 130}, Case{"medium", true, 0.65f, 1, 1, 200},
                   Case{"easy", true, 0.4f, 1, 1, 130}, Case{"nightmare", true, 1, 1, 1, 300},
                   Case{"hard", false, 1, 2, 1, 400}, Case{"medium", false, 0.65f, 1, 1.5f, 195}}) {
        SCOPED_TRACE(testing::Message() << c.difficulty << (c.boss ? " boss" : ""));
        level->SelectedDifficulty = c.difficulty;
        level->CurrentlevelDifficultyValue = c.levelFactor;
        level->remote_config_difficultyhard = c.remote;
        level->CurrentWave = 5;
        // The wave factor is looked up under the wave's number written as text, so this key has to
        // match CurrentWave.
        level->Dictionary_RemoteConfigWaveDifficulty["5"] = c.wave;
        UnitEnemyData row = EnemyRow("R", PATH_TYPE::GROUND, UNIT_TYPE::MACHINE, "enemy_car_1", 100, 1.5f, 3, 2, 1);
        row.Dictionary_Data.at("chealth") = 2;
        row.Dictionary_Data.at("carmor") = 2;
        row.Dictionary_Data.at("cmoney") = 0.2f;
        if (c.boss) row.Dictionary_Data.Add("boss", 1);
        // CountBoss runs on from case to case, so the test compares with the value before the
        // spawn.
        int bosses = level->CountBoss;
        UnitEnemy* unit = Spawn(row);
        ASSERT_NE(unit, nullptr);
        EXPECT_NEAR(unit->HealthFull, c.health, 1e-3);
        EXPECT_EQ(unit->HealthCurrent, unit->HealthFull);
        // Armour 1.5 times carmor 2.
        EXPECT_FLOAT_EQ(unit->ArmorCurrent, 3);
        EXPECT_FLOAT_EQ(unit->PlayerMoney, 1) << "0.6 money is raised to 1";
        // One point for each 100 of health, with 1 as the least: 130 health give 1.3.
        EXPECT_FLOAT_EQ(unit->PlayerScore, std::max(c.health / 100, 1.f));
        EXPECT_EQ(unit->isBoss, c.boss);
        EXPECT_EQ(level->CountBoss, bosses + (c.boss ? 1 : 0));
    }
}

TEST_F(EnemyLevelTest, AKillPaysScoreAndMoneyRoundedUpAndCountsOnce) {
    UnitEnemyData row = EnemyRow("R", PATH_TYPE::GROUND, UNIT_TYPE::HUMAN, "enemy_soldier_2", 100, 0, 3, 1, 1);
    row.Dictionary_Data.at("chealth") = 2;
    row.Dictionary_Data.at("cmoney") = 0.2f;
    // Health becomes 100 x 2 x 0.65 = 130, which makes the score 1.3.
    level->CurrentlevelDifficultyValue = 0.65f;
    UnitEnemy* unit = Spawn(row);
    ASSERT_FLOAT_EQ(unit->PlayerScore, 1.3f);
    int money = level->GetMoney();
    int kills = dataManager->UserData.NUNMER_OF_KILLED_ENEMY;
    Kill(unit);
    Steps(1);
    EXPECT_EQ(level->scores, 2) << "1.3 x 1.5 = 1.95, rounded up";
    // The row's money of 3 times 0.2 is 0.6, raised to 1 when the unit was created.
    EXPECT_EQ(level->GetMoney(), money + 1);
    EXPECT_EQ(level->DestroyUnitEnemyCount, 1);
    EXPECT_EQ(level->LifeUnitEnemyCount, 0);
    EXPECT_EQ(dataManager->UserData.NUNMER_OF_KILLED_ENEMY, kills + 1);
    EXPECT_TRUE(dataManager->ModifyUserData);
    EXPECT_TRUE(level->TargetListGround.empty());
    // The wreck is still an object of the level at this point and can be hit again before it is
    // pooled.
    unit->AddDamage(nullptr, 100, 0);
    Steps(5);
    EXPECT_EQ(level->scores, 2) << "a dead unit is not rewarded twice";
    EXPECT_EQ(level->DestroyUnitEnemyCount, 1);
}

TEST_F(EnemyLevelTest, HugeCoefficientsStopMoneyAndScoreAtTheirBoundsInsteadOfWrapping) {
    // A wave or coefficient file may say cmoney="1e9" or chealth="1e30": the enemy's values are
    // floats that no int holds.
    UnitEnemyData row = EnemyRow("R", PATH_TYPE::GROUND, UNIT_TYPE::HUMAN, "enemy_soldier_2", 100, 0, 3, 1, 1);
    // 3 x 1e9 is 3e9, above the largest int of 2147483647. Converting such a float to int is
    // undefined in C++, so the value has to be bounded before the conversion.
    row.Dictionary_Data.at("cmoney") = 1e9f;
    row.Dictionary_Data.at("chealth") = 1e30f;
    level->SetMoney(3);
    // The first kill reaches the bound from small totals; the second adds to totals that already
    // stand there.
    for (int kill = 1; kill <= 2; ++kill) {
        SCOPED_TRACE(kill);
        UnitEnemy* unit = Spawn(row);
        ASSERT_NE(unit, nullptr);
        ASSERT_GT(unit->PlayerMoney, 2.2e9f);
        Kill(unit);
        Steps(1);
        EXPECT_EQ(level->GetMoney(), std::numeric_limits<int>::max());
        EXPECT_EQ(level->MoneyTotal, std::numeric_limits<int>::max());
        EXPECT_EQ(level->scores, std::numeric_limits<int>::max());
    }
    level->AddMoney(-100);
    EXPECT_EQ(level->GetMoney(), std::numeric_limits<int>::max() - 100) << "spending goes on from the bound";
    // The first call starts at the bound and must stay there; the second starts from 0, so its
    // extreme arguments alone have to bring the score to the bound.
    EXPECT_EQ(EngineLevel::ScoreWithEndBonus(std::numeric_limits<int>::max(), 20, 0, 10, 1000), std::numeric_limits<int>::max());
    EXPECT_EQ(EngineLevel::ScoreWithEndBonus(0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 10, 1000),
              std::numeric_limits<int>::max());
}

TEST_F(EnemyLevelTest, HealthSumsStopAtTheirBounds) {
    level->SetHealth(std::numeric_limits<int>::max() - 1);
    level->AddHealth(10);
    EXPECT_EQ(level->GetHealth(), std::numeric_limits<int>::max());
    // Spent health is a total of its own beside the current health: the 5 below would take it 4
    // past the bound, while the current health simply drops by 5.
    level->HealthSpent = std::numeric_limits<int>::max() - 1;
    level->SubHealth(5);
    EXPECT_EQ(level->HealthSpent, std::numeric_limits<int>::max());
    EXPECT_EQ(level->GetHealth(), std::numeric_limits<int>::max() - 5);
    Log::SetQuiet(true);
    // From the bound less 5, this leaves -5: below 0, but still within an int.
    level->SubHealth(std::numeric_limits<int>::max());
    Log::SetQuiet(false);
    EXPECT_LE(level->GetHealth(), 0);
    EXPECT_TRUE(level->isGameOver);
}

TEST_F(EnemyLevelTest, AWreckReleasesASoldierExceptAfterShellsTornadoesBombsMinesAndNuclearBlasts) {
    struct Case {
        WEAPON_TYPE weapon;
        int soldierCount;
        bool soldier;
    };
    // The soldier count works as a chance: 1 gives none and 2 gives one half, so 100000 is taken
    // as certain. A weapon that still leaves no soldier at 100000 therefore rules it out.
    for (Case c : {Case{WEAPON_TYPE::BULLET, 100000, true}, Case{WEAPON_TYPE::LAZER, 100000, true},
                   Case{WEAPON_TYPE::MORTAL, 100000, false}, Case{WEAPON_TYPE::TORNADO, 100000, false},
                   Case{WEAPON_TYPE::BOMBER, 100000, false}, Case{WEAPON_TYPE::BOMBER_MINE, 100000, false},
                   Case{WEAPON_TYPE::NUCLEAR, 100000, false}, Case{WEAPON_TYPE::BULLET, 1, false},
                   Case{WEAPON_TYPE::BULLET, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "weapon " << int(c.weapon) << ", soldier " << c.soldierCount);
        // Soldiers released in earlier cases are still alive; without this reset they would be
        // counted below.
        level->TargetListGround.clear();
        level->LifeUnitEnemyCount = 0;
        UnitEnemyData tank = Tank();
        tank.createSoldierCount = c.soldierCount;
        UnitEnemy* unit = Spawn(tank, "Road Ground", 1, 5);
        // Lets the tank travel first, so that the soldier has a distance on the road to take over.
        Steps(10);
        Kill(unit, c.weapon);
        Steps(1);
        ASSERT_EQ(level->LifeUnitEnemyCount, c.soldier ? 1 : 0);
        ASSERT_EQ(level->TargetListGround.size(), c.soldier ? 1u : 0u);
        if (!c.soldier) continue;
        UnitEnemy* soldier = level->TargetListGround[0].Get();
        EXPECT_EQ(soldier->UnitName.rfind("Soldier_", 0), 0u);
        EXPECT_EQ(soldier->PathNumber, 1) << "the soldier walks on at the wreck's lane";
        // The wreck can still be read here, as it stays for a while before it is pooled.
        EXPECT_FLOAT_EQ(soldier->DistanceTraveled, unit->DistanceTraveled);
        // The soldier may appear slightly beside the wreck, by 0.225 at most.
        EXPECT_LE(Vec2::Distance(soldier->VirtualPosition, unit->VirtualPosition), 0.15f * 1.5f);
        EXPECT_EQ(soldier->status(), UnitStatus::Working);
    }
}

// Checks a random draw by its totals over 400 wrecks, with limits wide enough that chance alone
// will hardly break them.
TEST_F(EnemyLevelTest, SoldiersComeInTheDrawnMix) {
    std::map<std::string, int> drawn;
    UnitEnemyData tank = Tank();
    tank.createSoldierCount = 2;
    for (int i = 0; i < 400; ++i) {
        UnitEnemy* unit = Spawn(tank);
        Kill(unit);
        Steps(1);
        for (auto& ref : level->TargetListGround) drawn[ref->UnitName]++;
        // Works on a copy of the list, because units that die are taken out of TargetListGround.
        // The soldiers have to go before the next round, or they would be counted again.
        for (auto& ref : std::vector<Ref<UnitEnemy>>(level->TargetListGround)) Kill(ref.Get());
        Steps(1);
    }
    int total = 0;
    for (auto& [name, n] : drawn) total += n;
    // 400 draws at one half give 200 on average with a standard deviation of 10, so the limits of
    // 140 and 260 lie six deviations away.
    EXPECT_GT(total, 140) << "soldier 2 leaves one with probability 1/2";
    EXPECT_LT(total, 260);
    // At three times the share of each of the two, Soldier_1 stands 3 to 2 against them together.
    EXPECT_GT(drawn["Soldier_1"], drawn["Soldier_2"] + drawn["Soldier_3"]) << "Soldier_1 three times as often";
    EXPECT_GT(drawn["Soldier_4"], 0);
}

TEST_F(EnemyLevelTest, PoolsAreReusedWithTheirStateReset) {
    UnitEnemy* a = Spawn(Tank());
    UnitEnemy* b = Spawn(Tank());
    Steps(20);
    // Leaves traces of freezing, burning and expected damage on the unit; the checks after its
    // reuse show that none of them reach the next enemy.
    a->FrozenTime = 5;
    a->FrozenVelosityCoeff = 0.3f;
    a->BurningLifeTime = 5;
    a->BurningPower = 0.5f;
    a->theoreticalDamage = 40;
    a->RandomOffsetVector = {0.5f, 0.5f};
    Steps(20);
    Kill(a);
    Kill(b);
    Steps(1);
    // Dead, but not yet free for reuse: the wreck has to be shown for a while first.
    EXPECT_EQ(a->status(), UnitStatus::Remove);
    EXPECT_TRUE(level->UnitEnemyGroundTrackedVehiclesPool.empty()) << "the wreck lingers before it is pooled";
    Steps(300);
    ASSERT_EQ(level->UnitEnemyGroundTrackedVehiclesPool.size(), 2u);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(level->UnitEnemyGroundTrackedVehiclesPool.front().Get(), a) << "returned in order of release";

    UnitEnemy* first = Spawn(Tank());
    UnitEnemy* second = Spawn(Tank());
    // Two units were pooled and three are asked for, so the third has to be a new object.
    UnitEnemy* third = Spawn(Tank());
    EXPECT_EQ(first, a);
    EXPECT_EQ(second, b);
    EXPECT_NE(third, a);
    EXPECT_NE(third, b);
    EXPECT_TRUE(level->UnitEnemyGroundTrackedVehiclesPool.empty());
    // A reused object gets a new name from the running counter; numbers 1 and 2 went to its first
    // life and to b.
    EXPECT_EQ(first->UniqueName(), "Tank_1 3");
    EXPECT_EQ(first->status(), UnitStatus::Working);
    EXPECT_EQ(first->HealthCurrent, first->HealthFull);
    EXPECT_EQ(first->FrozenTime, 0);
    // The slowed speed has to be undone along with the frozen time, or the new enemy would walk at
    // the old one's pace.
    EXPECT_EQ(first->VelosityCoeff, 1);
    EXPECT_EQ(first->FrozenVelosityCoeff, 1);
    EXPECT_EQ(first->BurningLifeTime, 0);
    EXPECT_EQ(first->BurningPower, 0);
    EXPECT_EQ(first->theoreticalDamage, 0);
    EXPECT_EQ(first->RandomOffsetVector, Vec2{});
    EXPECT_EQ(first->DistanceTraveled, 0);
    EXPECT_EQ(first->PositionPath, 0);
    EXPECT_TRUE(first->StrikeBonusName.empty());
    // The sprite object was switched off at death, so it has to be switched on again for the next
    // life.
    EXPECT_TRUE(first->spriteObject->activeSelf());
    EXPECT_FALSE(first->particleFlame.isPlaying());
    EXPECT_EQ(first->spriteColor, first->ColorSave);
    Steps(5);
    EXPECT_GT(first->DistanceTraveled, 0) << "a reused unit walks again";
}

TEST_F(EnemyLevelTest, EachShapeGoesBackToItsOwnPool) {
    UnitEnemyData robot = EnemyRow("Robot_1", PATH_TYPE::GROUND, UNIT_TYPE::ROBOT, "enemy_robot_1", 100, 0, 1, 1, 1);
    robot.ImageLeg1 = "enemy_robot_1_leg_left";
    robot.ImageLeg2 = "enemy_robot_1_leg_right";
    UnitEnemyData plane = EnemyRow("Plane_1", PATH_TYPE::AIR, UNIT_TYPE::AIR, "enemy_plane_1", 100, 0, 1, 1, 1);
    UnitEnemyData ship = EnemyRow("Ship_1", PATH_TYPE::SEA, UNIT_TYPE::SEA, "enemy_ship_1", 100, 0, 1, 1, 1);
    // Of type TANK on the ground like the one from Tank(), yet it belongs to another pool: the
    // pool follows the shape built for the row, not the unit type alone.
    UnitEnemyData plainTank = EnemyRow("T", PATH_TYPE::GROUND, UNIT_TYPE::TANK, "enemy_tank_2", 100, 0, 1, 1, 1);
    struct Case {
        UnitEnemyData row;
        const char* road;
        std::list<Ref<UnitEnemy>>* pool;
        std::vector<Ref<UnitEnemy>>* list;
    };
    for (const Case& c :
         {Case{robot, "Road Ground", &level->UnitEnemyGroundMechVehiclesPool, &level->TargetListGround},
          Case{plane, "Road Air", &level->UnitEnemyAirPool, &level->TargetListAir},
          Case{ship, "Road Sea", &level->UnitEnemySeaPool, &level->TargetListSea},
          Case{plainTank, "Road Ground", &level->UnitEnemyGroundPool, &level->TargetListGround},
          Case{Tank(), "Road Ground", &level->UnitEnemyGroundTrackedVehiclesPool, &level->TargetListGround}}) {
        SCOPED_TRACE(c.row.Name);
        UnitEnemy* unit = Spawn(c.row, c.road);
        ASSERT_NE(unit, nullptr);
        ASSERT_EQ(c.list->size(), 1u);
        Kill(unit);
        // Long enough for the wreck to be shown and then pooled.
        Steps(400);
        EXPECT_TRUE(c.list->empty());
        ASSERT_EQ(c.pool->size(), 1u);
        EXPECT_EQ(c.pool->front().Get(), unit);
        // Spawning the same row again must return the same object, which shows that the pool is
        // read as well as filled.
        EXPECT_EQ(Spawn(c.row, c.road), unit);
        // Clears the road for the next case: several cases share TargetListGround and expect
        // exactly one unit in it.
        Kill(unit);
        Steps(400);
    }
}

TEST_F(EnemyLevelTest, TheRecentExplosionThrottleSkipsNearbyExplosionsByDistanceAndTime) {
    struct Case {
        bool soldier;
        float apart, seconds;
        bool second;
    };
    // The cases enclose each limit from both sides. For tanks the distance lies between 0.25 and
    // 0.35 and the time between 0.5 and 2.2 s; for soldiers the distance is wider, between 0.4 and
    // 0.6, and the time shorter, between 0.5 and 1.2 s.
    for (Case c : {Case{false, 0.25f, 0.5f, false}, Case{false, 0.35f, 0.5f, true}, Case{false, 0.25f, 2.2f, true},
                   Case{true, 0.4f, 0.5f, false}, Case{true, 0.6f, 0.5f, true}, Case{true, 0.4f, 1.2f, true}}) {
        SCOPED_TRACE(testing::Message() << (c.soldier ? "soldiers " : "tanks ") << c.apart << " apart, " << c.seconds
                                        << " s");
        // Records of an earlier case lie near the same spot and could hold back the first
        // explosion of this one.
        level->ExplosionDataPool.clear();
        level->ExplosionHumanDataPool.clear();
        UnitEnemyData row = c.soldier ? Soldier() : Tank();
        // Standing units keep the distance set below while the time passes.
        row.Dictionary_Data.at("velosity") = 0;
        UnitEnemy* a = Spawn(row);
        UnitEnemy* b = Spawn(row, "Road Ground", 1);
        Steps(2);
        a->VirtualPosition = {5, 5};
        b->VirtualPosition = {5 + c.apart, 5};
        EXPECT_TRUE(a->Explode());
        Work(false);
        Steps(static_cast<int>(std::lround(c.seconds / 0.02f)));
        Work(true);
        // The result tells whether an explosion really took place or was held back by the first
        // one.
        EXPECT_EQ(b->Explode(), c.second);
        auto& records = c.soldier ? level->ExplosionHumanDataPool : level->ExplosionDataPool;
        // A skipped explosion leaves no record, so it does not extend the wait for later ones.
        EXPECT_EQ(records.size(), c.second ? 2u : 1u);
        a->DisableUnitEnemy();
        b->DisableUnitEnemy();
        EXPECT_TRUE(records.empty()) << "released units take their records back";
    }
}

// Separates two limits that apply to the same deaths: nearby explosions are thinned out by place
// and time, while sounds are limited by the number of units of a type being heard.
TEST_F(EnemyLevelTest, AThrottledWreckStillPlaysItsSoundUnderTheLimit) {
    auto clip = std::make_shared<AudioClip>("boom", "", 1000, 1, 1500);
    auto* sounds = GameObject::Create("Sounds")->AddComponent<SoundExplosion>();
    sounds->SOUND_EXPLOSION_TANK = {clip};
    level->soundExplosion = sounds;
    level->Dictionary_SoundExplosionCountMax[UNIT_TYPE::TANK] = 2;
    UnitEnemyData row = Tank();
    // Keeps all three on one spot, so that the first explosion holds back the other two.
    row.Dictionary_Data.at("velosity") = 0;
    std::vector<UnitEnemy*> units;
    for (int i = 0; i < 3; ++i) units.push_back(Spawn(row));
    Steps(2);
    for (UnitEnemy* u : units) Kill(u);
    Steps(2);
    EXPECT_EQ(level->ExplosionDataPool.size(), 1u) << "three wrecks on one spot: one explosion";
    EXPECT_TRUE(units[0]->isPlaySoundExplosion);
    EXPECT_TRUE(units[1]->isPlaySoundExplosion) << "the throttled wreck is still heard";
    EXPECT_FALSE(units[2]->isPlaySoundExplosion) << "the third is over the limit of 2";
    EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::TANK], 2);
    Steps(400);
    // The count falls when the wreck is released, so a slot stays taken for as long as the wreck
    // exists.
    EXPECT_EQ(level->Dictionary_SoundExplosionCount[UNIT_TYPE::TANK], 0) << "released wrecks give their counts back";
    EXPECT_TRUE(level->ExplosionDataPool.empty());
}

TEST_F(EnemyLevelTest, DeathVisualsShrinkWithTheFrameRate) {
    struct Case {
        int fps;
        UNIT_TYPE kind;
        WEAPON_TYPE weapon;
        bool explosion, crater;
    };
    // For soldiers the crater needs more than 25 frames a second and the explosion more than 15;
    // the cases sit directly on both sides of these limits. At 60 a tank leaves a crater after a
    // mortar shell but not after a bullet, and a ship leaves none even then.
    for (Case c : {Case{26, UNIT_TYPE::HUMAN, WEAPON_TYPE::BULLET, true, true},
                   Case{25, UNIT_TYPE::HUMAN, WEAPON_TYPE::BULLET, true, false},
                   Case{16, UNIT_TYPE::HUMAN, WEAPON_TYPE::BULLET, true, false},
                   Case{15, UNIT_TYPE::HUMAN, WEAPON_TYPE::BULLET, false, false},
                   Case{60, UNIT_TYPE::TANK, WEAPON_TYPE::BULLET, true, false},
                   Case{60, UNIT_TYPE::TANK, WEAPON_TYPE::MORTAL, true, true},
                   Case{60, UNIT_TYPE::SEA, WEAPON_TYPE::MORTAL, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, kind " << int(c.kind) << ", weapon " << int(c.weapon));
        // Old craters would be counted with the new one; the step after the loop gives their
        // destruction time to take effect.
        for (GameObject* o : world.AllObjects())
            if (o->GetComponent<CraterEffect>()) GameObject::Destroy(o);
        Steps(1);
        // Without this, a record from the case before could suppress the explosion, and the frame
        // rate would wrongly appear to be the cause.
        level->ExplosionDataPool.clear();
        level->ExplosionHumanDataPool.clear();
        bool sea = c.kind == UNIT_TYPE::SEA;
        UnitEnemy* unit = Spawn(EnemyRow("K", sea ? PATH_TYPE::SEA : PATH_TYPE::GROUND, c.kind, "enemy_tank_3", 100, 0,
                                         1, 0, 1),
                                sea ? "Road Sea" : "Road Ground");
        Steps(1);
        int explosions = ActiveExplosions();
        // Set right before the kill, so that the steps above cannot change it.
        dataManager->FPS = c.fps;
        Kill(unit, c.weapon);
        Steps(1);
        int craters = 0;
        float size = 0;
        for (GameObject* o : world.AllObjects())
            if (auto* crater = o->GetComponent<CraterEffect>()) {
                ++craters;
                size = crater->particle->main.startSize.constant();
            }
        EXPECT_EQ(ActiveExplosions() > explosions, c.explosion);
        EXPECT_EQ(craters, c.crater ? 1 : 0);
        // The size varies from crater to crater, so its range is checked: 1.38 to 1.548, with a
        // little room for float rounding.
        if (c.kind == UNIT_TYPE::TANK && c.crater) {
            EXPECT_GE(size, 1.2f * 1.15f - 1e-4);
            EXPECT_LE(size, 1.2f * 1.29f + 1e-4);
        }
        EXPECT_EQ(unit->status(), UnitStatus::Remove);
        EXPECT_FALSE(unit->spriteObject->activeSelf());
        // Lets the wreck and its explosion finish, so that the next case starts with neither.
        Steps(400);
    }
}

TEST_F(EnemyLevelTest, ExplosionsArePooledByKindAndReturnAfterTheirLife) {
    level->ExplodeObject(UNIT_TYPE::TANK, WEAPON_TYPE::BULLET, {1, 1});
    // 4 s, past the 3 s of life, so the explosion is back in its pool.
    Steps(200);
    ASSERT_EQ(level->ExplosionHeavyPool.size(), 1u);
    ExplosionPool* idle = level->ExplosionHeavyPool.front().Get();
    level->ExplodeObject(UNIT_TYPE::TANK, WEAPON_TYPE::BULLET, {2, 2});
    // A robot shares the heavy pool with the tank. The tank's new explosion has already taken the
    // idle one, so a second object has to be made.
    level->ExplodeObject(UNIT_TYPE::ROBOT, WEAPON_TYPE::BULLET, {3, 3});
    EXPECT_TRUE(level->ExplosionHeavyPool.empty());
    EXPECT_TRUE(idle->gameObject()->activeSelf()) << "the idle one is reused first";
    EXPECT_EQ(idle->transform().position(), (Vec2{2, 2}));
    EXPECT_EQ(ActiveExplosions(), 2);
    // 2.8 s, just short of the 3 s of life; the 20 steps below bring it to 3.2 s.
    Steps(140);
    EXPECT_EQ(level->ExplosionHeavyPool.size(), 0u) << "3 s of life";
    Steps(20);
    EXPECT_EQ(level->ExplosionHeavyPool.size(), 2u);

    struct Case {
        UNIT_TYPE unit;
        WEAPON_TYPE weapon;
        std::list<Ref<ExplosionPool>>* pool;
    };
    // Light aircraft use the medium pool and other aircraft the heavy one. The weapons chosen here
    // have lives of at most 3 s, so 200 steps are enough for each case.
    for (Case c : {Case{UNIT_TYPE::HUMAN, WEAPON_TYPE::LIGHTNING_FIREBALL, &level->ExplosionBlackPool},
                   Case{UNIT_TYPE::HUMAN, WEAPON_TYPE::BULLET, &level->ExplosionBloodPool},
                   Case{UNIT_TYPE::AIR, WEAPON_TYPE::BULLET, &level->ExplosionHeavyPool},
                   Case{UNIT_TYPE::AIR_LIGHT, WEAPON_TYPE::BULLET, &level->ExplosionMediumPool},
                   Case{UNIT_TYPE::WEAPON, WEAPON_TYPE::MISSLE, &level->ExplosionMisslePool},
                   Case{UNIT_TYPE::WEAPON, WEAPON_TYPE::TORNADO, &level->ExplosionMortalPool}}) {
        SCOPED_TRACE(testing::Message() << int(c.unit) << " " << int(c.weapon));
        // The heavy pool still holds two explosions from above; emptied, it must end with exactly
        // one.
        c.pool->clear();
        if (c.unit == UNIT_TYPE::WEAPON) level->ExplodeObject(c.weapon, {0, 0});
        else level->ExplodeObject(c.unit, c.weapon, {0, 0});
        Steps(200);
        ASSERT_EQ(c.pool->size(), 1u);
        // The unit type is written on the explosion when it is played.
        EXPECT_EQ(c.pool->front()->unitType, c.unit);
    }
}

TEST_F(EnemyLevelTest, TheExplosionsOptionSwitchesAllExplosionsOff) {
    dataManager->UserData.EnableExplosion = false;
    int before = ActiveExplosions();
    level->ExplodeObject(UNIT_TYPE::TANK, WEAPON_TYPE::BULLET, {1, 1});
    level->ExplodeObject(WEAPON_TYPE::MISSLE, {1, 1});
    EXPECT_EQ(ActiveExplosions(), before);
    // An empty name is how the level says that no explosion is to be made; switching the option
    // off gives it even for a nuclear blast.
    EXPECT_EQ(level->GetExplosionTemplate(WEAPON_TYPE::NUCLEAR, false), "");
    dataManager->UserData.EnableExplosion = true;
    EXPECT_EQ(level->GetExplosionTemplate(WEAPON_TYPE::NUCLEAR, false), "ExplosionNuclear");
    // A bullet has no template under this call even with the option on, so an empty name is an
    // ordinary result and no error.
    EXPECT_EQ(level->GetExplosionTemplate(WEAPON_TYPE::BULLET, false), "");
    // The option is on again here, so the missing template is the one reason left for no explosion
    // to appear.
    level->ExplosionUnitEnemyHeavy_Template.clear();
    level->ExplodeObject(UNIT_TYPE::TANK, WEAPON_TYPE::BULLET, {1, 1});
    EXPECT_EQ(ActiveExplosions(), before) << "no template, no explosion, no error";
}
