#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "level/DataLevel.h"
#include "level/EnemyTemplates.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"
#include "towers/TowerTemplates.h"

// A level engine that the test marks as started, without its set-up.
class TowerTestLevel : public EngineLevel {
public:
    void MarkStarted() { status_ = ManagerStatus::Started; }
};

// The shipped tower table's text.
inline std::string ShippedTowerTable() {
    std::ifstream in(std::string(TD_DATA_DIR) + "/tables/TowerData.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A level that works from the start (first wave called, not paused), with the tower manager
// holding the shipped tower kinds, an audio manager and a data manager whose tables are the
// shipped ones; enemies are still dummies placed by hand, in the level's target lists. One frame
// is one fixed step of 0.02 s.
struct TowerLevelTest : ::testing::Test {
    SettingsStore::ScopedCurrent store;
    World world;
    WorldScope scope{world};
    TowerTestLevel* level = nullptr;
    DataLevel* data = nullptr;
    DataManager* dataManager = nullptr;
    EngineTower* manager = nullptr;
    EngineAudio* audio = nullptr;

    void SetUp() override {
        RegisterEnemyTemplates();
        RegisterTowerKinds();
        DataManager::NumberOfTower = 0;
        Random::InitState(11);
        world.BeginBuild();
        data = GameObject::Create("DataLevel")->AddComponent<DataLevel>();
        level = GameObject::Create("EngineLevel")->AddComponent<TowerTestLevel>();
        dataManager = GameObject::Create("DataManager")->AddComponent<DataManager>();
        manager = GameObject::Create("EngineTower")->AddComponent<EngineTower>();
        audio = GameObject::Create("EngineAudio")->AddComponent<EngineAudio>();
        world.EndBuild();
        // Only its tables and player record are used: its own start-up (the stored documents,
        // the services) stays off.
        dataManager->SetEnabled(false);
        Managers::dataLevel = data;
        Managers::engineLevel = level;
        Managers::dataManager = dataManager;
        Managers::engineTower = manager;
        Managers::engineAudio = audio;
        dataManager->Dictionary_TowerData = DataManager::GetDoubleDictionaryFromXml(ShippedTowerTable(), "TowerData.xml");
        manager->Startup();
        level->MarkStarted();
        // The test level has no language table for its labels.
        Log::SetQuiet(true);
        level->SetMoney(10000);
        level->SetHealth(20);
        Log::SetQuiet(false);
        level->isFirstWave = false;
        Work(true);
    }

    void TearDown() override {
        Managers::isGameWork_cached = false;
        Log::SetQuiet(false);
    }

    void Work(bool on) {
        level->isPause = !on;
        Managers::isGameWork();
    }

    void Steps(int n) { world.StepFrames(n, 0.02); }

    // A tower of a kind made as the drag does it, not yet registered (Initializing).
    template <class T = Tower>
    T* Create(const std::string& kind, Vec2 at) {
        GameObject* object = Templates::Instantiate(kind, at);
        if (!object) return nullptr;
        auto* tower = object->GetComponent<T>();
        tower->UnitName = kind;
        tower->Init();
        return tower;
    }

    // A tower placed as a valid drop places it: registered, charged, under construction.
    template <class T = Tower>
    T* Place(const std::string& kind, Vec2 at) {
        T* tower = Create<T>(kind, at);
        if (tower) manager->TowerCreateHandler(tower, false);
        return tower;
    }

    // Runs fixed steps until the tower is working (its construction or upgrade done), at most max.
    int RunUntilWorking(Tower* tower, int max = 5000) {
        int steps = 0;
        while (tower->status() != UnitStatus::Working && steps < max) {
            Steps(1);
            ++steps;
        }
        return steps;
    }

    // A placed tower, built and upgraded to a stage.
    template <class T = Tower>
    T* Built(const std::string& kind, Vec2 at, int stage = 0) {
        T* tower = Place<T>(kind, at);
        RunUntilWorking(tower);
        while (tower->UpgradeStage < stage) {
            tower->SetUpgradeTower();
            RunUntilWorking(tower);
        }
        return tower;
    }

    // A standing enemy: no road, no walk, only what towers read. Its own steps are off.
    UnitEnemy* Enemy(Vec2 at, float health = 1e6f, PATH_TYPE road = PATH_TYPE::GROUND, float positionPath = 0.5f) {
        GameObject* object = GameObject::Create("Enemy");
        object->transform().SetPosition(at);
        auto* unit = object->AddComponent<UnitEnemy>();
        unit->SetEnabled(false);
        unit->SetStatus(UnitStatus::Working);
        unit->VirtualPosition = at;
        unit->HealthFull = unit->HealthCurrent = health;
        unit->PathLevelType = road;
        unit->PositionPath = positionPath;
        auto& list = road == PATH_TYPE::AIR ? level->TargetListAir
                     : road == PATH_TYPE::SEA ? level->TargetListSea
                                              : level->TargetListGround;
        list.push_back(unit);
        return unit;
    }
};
