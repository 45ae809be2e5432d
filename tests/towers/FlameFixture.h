#pragma once
#include <string>

#include "TowerFixture.h"
#include "core/UnitEnemyData.h"
#include "engine/scene/Sprites.h"
#include "level/EnemySprites.h"
#include "level/PathLevel.h"
#include "level/UnitEnemyDrawing.h"
#include "towers/FlameThrower.h"
#include "towers/Nitrogen.h"

// The tower level with three straight roads whose enemies really walk, burn and freeze: a ground
// road ("Road Ground", lanes at x = 0 and x = 2 from y = -1 to y = 21), an air road at x = 10 and
// a sea road at x = 20, all going up.
struct FlameLevelTest : TowerLevelTest {
    void SetUp() override {
        TowerLevelTest::SetUp();
        EnemySprites::Register(Sprites::Library());
        UnitEnemyDrawing::RegisterSprites(Sprites::Library());
        DataManager::NumberOfUnitEnemy = 0;
        level->CurrentlevelDifficultyValue = 1;
        AddRoad("Road Ground", PATH_TYPE::GROUND, {"0;-1|0;0|0;10|0;20|0;21", "2;-1|2;0|2;10|2;20|2;21"});
        AddRoad("Road Air", PATH_TYPE::AIR, {"10;-1|10;0|10;10|10;20|10;21"});
        AddRoad("Road Sea", PATH_TYPE::SEA, {"20;-1|20;0|20;10|20;20|20;21"});
    }

    void AddRoad(const std::string& name, PATH_TYPE kind, std::vector<std::string> lanes) {
        auto* road = GameObject::Create(name)->AddComponent<PathLevel>();
        road->PathType = kind;
        road->PointsDataList = std::move(lanes);
        road->Init();
        data->DictionaryPathLevel.Add(name, road);
    }

    // A walking enemy of a road kind on a lane, `distance` along it, with the given health,
    // armour and speed (world units per second). One fixed step runs to put it on its lane, and
    // its drawn body is put where it is (a new enemy eases there from the lane's start).
    UnitEnemy* Walker(PATH_TYPE road, int lane, float distance, float health = 1e6f, float armor = 0,
                      float velosity = 1) {
        UnitEnemyData row;
        const char* roadName = road == PATH_TYPE::AIR ? "Road Air" : road == PATH_TYPE::SEA ? "Road Sea" : "Road Ground";
        row.Name = road == PATH_TYPE::AIR ? "Helicopter_1" : road == PATH_TYPE::SEA ? "Ship_1" : "Tank_1";
        row.PathType = road;
        row.UnitType = road == PATH_TYPE::AIR ? UNIT_TYPE::AIR : road == PATH_TYPE::SEA ? UNIT_TYPE::SEA : UNIT_TYPE::TANK;
        row.ImageName = road == PATH_TYPE::AIR ? "enemy_helicopter_1" : road == PATH_TYPE::SEA ? "enemy_ship_1" : "enemy_tank_1";
        row.PhysicsSize = {1, 1};
        for (auto [key, value] : {std::pair<const char*, float>{"health", health}, {"armor", armor}, {"money", 1.f},
                                  {"velosity", velosity}, {"playerdamage", 1.f}, {"chealth", 1.f}, {"carmor", 1.f},
                                  {"cmoney", 1.f}})
            row.Dictionary_Data.Add(key, value);
        if (!level->Dictionary_UnitEnemyData.Contains(row.Name)) level->Dictionary_UnitEnemyData.Add(row.Name, row);
        PathLevel* r = data->DictionaryPathLevel.at(roadName).Get();
        UnitEnemy* unit = level->CreateUnitEnemy(r->GetPoint(0, lane), row, roadName, lane, distance, 0, 0, 1);
        if (!unit) return nullptr;
        Steps(1);
        unit->InterpolatePosition = unit->VirtualPosition;
        unit->transform().SetPosition(unit->VirtualPosition);
        return unit;
    }

    // The row value of a kind, changed before its towers are made.
    void SetRowValue(const std::string& kind, const std::string& name, const std::string& text) {
        manager->Dictionary_TowerData.at(kind).Dictionary_Data[name] = text;
    }
};
