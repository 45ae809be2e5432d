/*
 * Gives enemy tests a small level built in code: roads, managers and table rows are made by hand
 * and reached through the static Managers pointers. SetUp builds the objects, points Managers at
 * them, marks the level started and lets it work. A test then takes a row from EnemyRow or Tank,
 * puts it on a road with Spawn and moves time on with Steps. The raw pointers lead into the
 * fixture's world and hold only while it lives.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "core/UnitEnemyData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "level/DataLevel.h"
#include "level/EnemyTemplates.h"
#include "level/EngineLevel.h"
#include "level/PathLevel.h"
#include "level/UnitEnemy.h"

// A level engine that the test marks as started, without its set-up.
class StartedLevel : public EngineLevel {
public:
    // Writes the status directly, so SetUp has to fill in health, difficulty and the table rows
    // itself.
    void MarkStarted() { status_ = ManagerStatus::Started; }
};

// A row of the enemy table with its three coefficients 1.
inline UnitEnemyData EnemyRow(const std::string& name, PATH_TYPE path, UNIT_TYPE unit, const std::string& image,
                              float health, float armor, float money, float velosity, float playerdamage) {
    UnitEnemyData row;
    row.Name = name;
    row.PathType = path;
    row.UnitType = unit;
    row.ImageName = image;
    row.PhysicsSize = {1, 1};
    // The first pair names its type in full; the compiler deduces the list's type from it, which
    // the plain braces after it cannot give.
    for (auto [key, value] : {std::pair<const char*, float>{"health", health}, {"armor", armor}, {"money", money},
                              {"velosity", velosity}, {"playerdamage", playerdamage}, {"chealth", 1.f},
                              {"carmor", 1.f}, {"cmoney", 1.f}})
        row.Dictionary_Data.Add(key, value);
    return row;
}

// A level with one straight ground road ("Road Ground", lane 0 from (0, 0) to (0, 20), polyline
// 22 long), one air road and one sea road, the enemy templates and the soldier rows; the level
// works (isGameWork) from the start. One frame is one fixed step of 0.02 s.
struct EnemyLevelTest : ::testing::Test {
    // Declared before the world, so the store is made first and outlives it.
    SettingsStore::ScopedCurrent store;
    World world;
    WorldScope scope{world};
    StartedLevel* level = nullptr;
    DataLevel* data = nullptr;
    DataManager* dataManager = nullptr;

    void SetUp() override {
        RegisterEnemyTemplates();
        // This counter is static and would carry over from one test to the next.
        DataManager::NumberOfUnitEnemy = 0;
        Random::InitState(7);
        world.BeginBuild();
        data = GameObject::Create("DataLevel")->AddComponent<DataLevel>();
        level = GameObject::Create("EngineLevel")->AddComponent<StartedLevel>();
        dataManager = GameObject::Create("DataManager")->AddComponent<DataManager>();
        // A lane is a row of x;y points parted by bars. Lane 0 runs from y -1 to 21, so 1 + 10 +
        // 10 + 1 = 22 long; lane 1 lies beside it at x 2.
        AddRoad("Road Ground", PATH_TYPE::GROUND, {"0;-1|0;0|0;10|0;20|0;21", "2;-1|2;0|2;10|2;20|2;21"});
        AddRoad("Road Air", PATH_TYPE::AIR, {"10;-1|10;0|10;10|10;20|10;21"});
        AddRoad("Road Sea", PATH_TYPE::SEA, {"20;-1|20;0|20;10|20;20|20;21"});
        world.EndBuild();
        Managers::dataLevel = data;
        Managers::engineLevel = level;
        Managers::dataManager = dataManager;
        // 50 frames a second match the 0.02 s of each step.
        dataManager->FPS = 50;
        level->MarkStarted();
        level->SetHealth(20);
        level->CurrentlevelDifficultyValue = 1;
        level->Dictionary_SoundExplosionCountMax[UNIT_TYPE::TANK] = 5;
        for (int i = 1; i <= 4; ++i) {
            std::string name = "Soldier_" + std::to_string(i);
            AddRow(EnemyRow(name, PATH_TYPE::GROUND, UNIT_TYPE::HUMAN, "enemy_soldier_" + std::to_string(i), 60, 0, 3,
                            1, 1));
        }
        // Comes last, since the flag is worked out from the level that Managers points at.
        Work(true);
    }

    void TearDown() override {
        Managers::isGameWork_cached = false;
        Log::SetQuiet(false);
    }

    PathLevel* AddRoad(const std::string& name, PATH_TYPE kind, std::vector<std::string> lanes) {
        auto* road = GameObject::Create(name)->AddComponent<PathLevel>();
        road->PathType = kind;
        road->PointsDataList = std::move(lanes);
        // The kind and the points must be in place before Init; the name becomes the key by which
        // Spawn finds the road.
        road->Init();
        data->DictionaryPathLevel.Add(name, road);
        return road;
    }

    void AddRow(const UnitEnemyData& row) { level->Dictionary_UnitEnemyData.Add(row.Name, row); }

    // The working flag as the level computes it.
    void Work(bool on) {
        level->isPause = !on;
        Managers::isGameWork();
    }

    UnitEnemy* Spawn(const UnitEnemyData& row, const std::string& road = "Road Ground", int lane = 0,
                     float distance = 0) {
        // The name must be one that AddRoad has entered. The position passed is the lane's point 0
        // whatever the distance, which goes along as a separate value.
        PathLevel* r = data->DictionaryPathLevel.at(road).Get();
        return level->CreateUnitEnemy(r->GetPoint(0, lane), row, road, lane, distance, 0, 0, 1);
    }

    UnitEnemyData Tank() const {
        UnitEnemyData row = EnemyRow("Tank_1", PATH_TYPE::GROUND, UNIT_TYPE::TANK, "enemy_tank_1", 450, 0, 10, 1.3f, 1);
        row.AnimateFrame = std::vector<std::string>{"enemy_tank_1_track_0", "enemy_tank_1_track_1"};
        row.Dictionary_Data.Add("animationtime", 0.08f);
        return row;
    }

    void Steps(int n) { world.StepFrames(n, 0.02); }
};
