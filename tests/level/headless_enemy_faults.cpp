/*
 * Tests how enemy rows are checked, turned into units, counted and given back to pools, with most
 * of the work done on the shared level of the EnemyLevelTest fixture. Rows come from small
 * builders or from the shipped table, and a test damages its own copy before handing it to the
 * load check or to unit creation. Steps then runs the level so that kills, escapes and releases
 * take effect before the counters and pools are read. The counters matter most: a refused unit
 * must leave them untouched, and a dead one must bring the living count back to zero.
 */
#include "tests/level/EnemyFixture.h"

#include <functional>
#include <optional>

#include "engine/Resources.h"
#include "engine/Templates.h"

namespace {

// A complete ground machine row, returned by value, so each test can break its own copy without
// touching the others.
UnitEnemyData Car() {
    return EnemyRow("Car_1", PATH_TYPE::GROUND, UNIT_TYPE::MACHINE, "enemy_car_1", 140, 0, 7, 2, 1);
}

}  // namespace

// Each case rebuilds a sound table, applies a single fault and compares the whole message, so both
// the row and the fault it names must match.
TEST_F(EnemyLevelTest, TheLoadCheckRefusesBrokenEnemyRowsNamingTheFault) {
    struct Case {
        const char* what;
        std::function<void(EngineLevel&)> breakIt;
        const char* message;  // empty: the table is fine
    };
    // Wraps a change to one row as a change to the level. The row is looked up with at() when the
    // case runs, not when the list is built, so it must already be in the table by then.
    auto edit = [](const char* row, std::function<void(UnitEnemyData&)> f) {
        return [row, f](EngineLevel& l) { f(l.Dictionary_UnitEnemyData.at(row)); };
    };
    const std::vector<Case> cases = {
        {"complete", [](EngineLevel&) {}, ""},
        {"no health", edit("Car_1", [](UnitEnemyData& r) { r.Dictionary_Data.Remove("health"); }),
         "enemy \"Car_1\": has no value \"health\""},
        {"no cmoney", edit("Tank_1", [](UnitEnemyData& r) { r.Dictionary_Data.Remove("cmoney"); }),
         "enemy \"Tank_1\": has no value \"cmoney\""},
        {"unknown sprite", edit("Car_1", [](UnitEnemyData& r) { r.ImageName = "enemy_car_9"; }),
         "enemy \"Car_1\": sprite \"enemy_car_9\" is not a level sprite"},
        {"unknown frame", edit("Tank_1", [](UnitEnemyData& r) { r.AnimateFrame->push_back("nothing"); }),
         "enemy \"Tank_1\": frame \"nothing\" is not a level sprite"},
        {"robot without legs", edit("Robot_1", [](UnitEnemyData& r) { r.ImageLeg2.clear(); }),
         "enemy \"Robot_1\": a walking machine names no leg sprite"},
        {"missing soldier row", [](EngineLevel& l) { l.Dictionary_UnitEnemyData.Remove("Soldier_3"); },
         "enemy \"Soldier_3\": wrecks release this soldier, but the level's enemy table has no such row"},
        {"armour below 0", edit("Tank_1", [](UnitEnemyData& r) { r.Dictionary_Data["armor"] = -1; }),
         "enemy \"Tank_1\": value \"armor\" is below 0"},
        {"armour coefficient below 0", edit("Car_1", [](UnitEnemyData& r) { r.Dictionary_Data["carmor"] = -0.5f; }),
         "enemy \"Car_1\": value \"carmor\" is below 0"},
        {"no template", [](EngineLevel& l) { l.UnitEnemyGroundMechVehiclesTemplate = "NoSuchTemplate"; },
         "enemy \"Robot_1\": its shape \"NoSuchTemplate\" has no template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows and the template name both live in the level, so both are reset here; otherwise the
        // fault of one case would still be there in the next.
        level->Dictionary_UnitEnemyData.clear();
        level->UnitEnemyGroundMechVehiclesTemplate = "UnitEnemyGroundMechVehicles";
        for (int i = 1; i <= 4; ++i)
            AddRow(EnemyRow("Soldier_" + std::to_string(i), PATH_TYPE::GROUND, UNIT_TYPE::HUMAN,
                            "enemy_soldier_" + std::to_string(i), 60, 0, 3, 1, 1));
        UnitEnemyData car = Car();
        // A car whose wreck releases soldiers gives the soldier rows a user, which is what the
        // missing Soldier_3 case relies on.
        car.createSoldierCount = 2;
        AddRow(car);
        AddRow(Tank());
        UnitEnemyData robot = EnemyRow("Robot_1", PATH_TYPE::GROUND, UNIT_TYPE::ROBOT, "enemy_robot_1", 600, 2, 1, 1, 1);
        robot.ImageLeg1 = "enemy_robot_1_leg_left";
        robot.ImageLeg2 = "enemy_robot_1_leg_right";
        AddRow(robot);
        // Must come after every AddRow, since the edits look up rows that have to exist.
        c.breakIt(*level);
        // The check has to overwrite this text even when it succeeds: the complete case expects
        // true and an empty error, so a leftover "stale" fails it.
        std::string error = "stale";
        EXPECT_EQ(level->CheckEnemyData(error), std::string(c.message).empty());
        EXPECT_EQ(error, c.message);
    }
}

// Every refusal must return null, log exactly one error and leave the living, created and boss
// counts and the ground target list as they were.
TEST_F(EnemyLevelTest, AFailedCreationCountsNothingSoTheLevelCanEnd) {
    Log::SetQuiet(true);
    UnitEnemyData robot = EnemyRow("Robot_1", PATH_TYPE::GROUND, UNIT_TYPE::ROBOT, "enemy_robot_1", 600, 2, 1, 1, 1);
    robot.ImageLeg1 = "enemy_robot_1_leg_left";
    robot.ImageLeg2 = "no_such_leg";  // found only once the unit is made
    UnitEnemyData noSprite = Car();
    noSprite.ImageName = "no_such_sprite";
    UnitEnemyData noValue = Car();
    noValue.Dictionary_Data.Remove("velosity");
    UnitEnemyData boss = robot;
    // Same bad leg as the plain robot, but a boss, so the CountBoss check has a unit that could
    // have raised it.
    boss.Dictionary_Data.Add("boss", 1);
    struct Case {
        const char* what;
        UnitEnemyData row;
        const char* road;
        int lane;
    };
    for (const Case& c : {Case{"leg sprite", robot, "Road Ground", 0}, Case{"boss leg sprite", boss, "Road Ground", 0},
                          Case{"body sprite", noSprite, "Road Ground", 0}, Case{"value", noValue, "Road Ground", 0},
                          Case{"road", Car(), "Road Nowhere", 0}, Case{"lane", Car(), "Road Ground", 7}}) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, because the error count keeps growing over the loop.
        int errors = Log::ErrorCount();
        UnitEnemy* unit = level->CreateUnitEnemy({0, 0}, c.row, c.road, c.lane, 0, 0, 0, 1);
        EXPECT_EQ(unit, nullptr);
        EXPECT_EQ(Log::ErrorCount(), errors + 1);
        EXPECT_NE(Log::LastError().find("not created"), std::string::npos) << Log::LastError();
        EXPECT_EQ(level->LifeUnitEnemyCount, 0);
        EXPECT_EQ(level->CreatedUnitEnemyCount, 0);
        EXPECT_EQ(level->CountBoss, 0);
        EXPECT_TRUE(level->TargetListGround.empty());
    }
    // Two robot cases fail after their unit is made, yet the pool holds one: the boss case takes
    // the unit the first case left there and puts it back.
    EXPECT_EQ(level->UnitEnemyGroundMechVehiclesPool.size(), 1u) << "a unit made and refused waits in its pool";
    UnitEnemy* car = Spawn(Car());
    ASSERT_NE(car, nullptr) << "the level goes on";
    EXPECT_EQ(level->LifeUnitEnemyCount, 1);
}

// With all four soldier rows gone, no soldier can come out of the wreck, however many the tank
// asks for. A failed soldier that was still counted would keep the living count above 0.
TEST_F(EnemyLevelTest, AWreckSoldierThatCannotBeMadeLeavesTheCountsRight) {
    Log::SetQuiet(true);
    level->Dictionary_UnitEnemyData.Remove("Soldier_1");
    level->Dictionary_UnitEnemyData.Remove("Soldier_2");
    level->Dictionary_UnitEnemyData.Remove("Soldier_3");
    level->Dictionary_UnitEnemyData.Remove("Soldier_4");
    UnitEnemyData tank = Tank();
    tank.createSoldierCount = 1000000;
    UnitEnemy* unit = Spawn(tank);
    unit->AddDamage(nullptr, 1e6f, 0);
    Steps(2);
    EXPECT_EQ(level->LifeUnitEnemyCount, 0);
    EXPECT_EQ(level->DestroyUnitEnemyCount, 1);
    EXPECT_GT(level->scores, 0) << "the kill is still rewarded";
}

TEST_F(EnemyLevelTest, AUnitWithNothingLeftToPlayIsReleasedAtOnce) {
    // A shape without flame, smoke or effects: its linger time is 0.
    Templates::Register("BareGround", [](GameObject& root) {
        GameObject* body = GameObject::Create("Sprite", &root.transform());
        auto* unit = root.AddComponent<UnitEnemy>();
        unit->spriteObject = body;
    });
    level->UnitEnemyGroundTemplate = "BareGround";
    struct Case {
        const char* what;
        bool kill;
        int fps;
    };
    // The escape case deals no damage; its unit starts at 21.95 instead of 0 and leaves by itself
    // within the four steps.
    for (Case c : {Case{"killed", true, 60}, Case{"killed, slow frames", true, 10}, Case{"escaped", false, 60}}) {
        SCOPED_TRACE(c.what);
        dataManager->FPS = c.fps;
        UnitEnemy* unit = Spawn(Car(), "Road Ground", 0, c.kill ? 0 : 21.95f);
        ASSERT_NE(unit, nullptr);
        // Guards the premise: with any linger time the unit could still be waiting when the
        // release is checked.
        ASSERT_EQ(unit->GetParticleLifeTime(), 0);
        if (c.kill) unit->AddDamage(nullptr, 1e6f, 0);
        Steps(4);
        EXPECT_EQ(unit->status(), UnitStatus::Remove);
        EXPECT_FALSE(unit->gameObject()->activeSelf());
        ASSERT_EQ(level->UnitEnemyGroundPool.size(), 1u);
        EXPECT_EQ(level->UnitEnemyGroundPool.front().Get(), unit);
        EXPECT_TRUE(level->ExplosionDataPool.empty()) << "its explosion record went with it";
        EXPECT_EQ(Spawn(Car()), unit) << "and it is reused";
        // The unit spawned for the reuse check is still alive, so it is taken out by hand and the
        // next case starts with no targets and a living count of 0.
        unit->DisableUnitEnemy();
        level->TargetListGround.clear();
        level->LifeUnitEnemyCount = 0;
    }
}

TEST_F(EnemyLevelTest, TheShippedEnemyTablePassesTheLoadCheckAndEveryRowWalksAndDies) {
    std::optional<std::string> text = Resources::LoadText("tables/UnitEnemyData");
    ASSERT_TRUE(text);
    dataManager->Dictionary_UnitEnemyData = DataManager::GetDoubleDictionaryFromXml(*text);
    level->Dictionary_UnitEnemyData.clear();
    dataManager->CopyDictionaryUnitEnemyData(level->Dictionary_UnitEnemyData);
    ASSERT_EQ(level->Dictionary_UnitEnemyData.size(), 24u);
    std::string error;
    EXPECT_TRUE(level->CheckEnemyData(error)) << error;

    // Indexed by the numeric value of PathType, so the order here must match that enum: ground,
    // air, sea.
    const char* roads[] = {"Road Ground", "Road Air", "Road Sea"};
    int made = 0;
    for (const auto& [name, row] : level->Dictionary_UnitEnemyData) {
        SCOPED_TRACE(name);
        UnitEnemy* unit = Spawn(row, roads[static_cast<int>(row.PathType)]);
        ASSERT_NE(unit, nullptr);
        ++made;
        EXPECT_EQ(unit->isBoss, row.Dictionary_Data.Contains("boss"));
        // A row without AnimateFrame must give a unit with no frames.
        EXPECT_EQ(unit->AnimationFrame.size(), row.AnimateFrame ? row.AnimateFrame->size() : 0u);
    }
    Steps(30);
    // Walks a copy of each target list, so a kill that changes the list cannot upset the loop.
    for (auto* list : {&level->TargetListGround, &level->TargetListAir, &level->TargetListSea})
        for (auto& ref : std::vector<Ref<UnitEnemy>>(*list)) {
            EXPECT_GT(ref->DistanceTraveled, 0) << ref->UniqueName();
            ref->WeaponEnemyType = WEAPON_TYPE::MORTAL;  // no soldiers from these wrecks
            ref->AddDamage(nullptr, 1e7f, 0);
        }
    Steps(2);
    EXPECT_EQ(level->LifeUnitEnemyCount, 0);
    EXPECT_EQ(level->DestroyUnitEnemyCount, made);
    EXPECT_EQ(level->CountBoss, 0);
    // Time for the wrecks to finish playing before the pools are counted.
    Steps(400);
    // No unit is released until all are made, so none is reused and the five pools together must
    // hold one unit per row. Soldiers from wrecks would add to the sum, which is why the kills
    // above avoid them.
    size_t pooled = level->UnitEnemyGroundPool.size() + level->UnitEnemyGroundTrackedVehiclesPool.size() +
                    level->UnitEnemyGroundMechVehiclesPool.size() + level->UnitEnemyAirPool.size() +
                    level->UnitEnemySeaPool.size();
    EXPECT_EQ(pooled, static_cast<size_t>(made)) << "every wreck went back to a pool";
}
