#pragma once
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

// A level engine that the benchmark marks as started, without its set-up.
class BenchLevel : public EngineLevel {
public:
    void MarkStarted() { status_ = ManagerStatus::Started; }
};

// A working level for the tower benchmarks: the level, data, tower and audio managers, the
// shipped tower table, money enough for every tower, the first wave called and the game working.
// Towers go on a 20 × 10 grid 4 units apart; enemies are dummies that never die, in the ground
// target list. The log is quiet while it lives.
struct TowerBenchField {
    SettingsStore::ScopedCurrent store;
    World world;
    WorldScope scope{world};
    BenchLevel* level = nullptr;
    EngineTower* manager = nullptr;
    std::vector<Tower*> towers;

    explicit TowerBenchField(int seed) {
        Log::SetQuiet(true);
        RegisterEnemyTemplates();
        RegisterTowerKinds();
        Random::InitState(seed);
        world.BeginBuild();
        auto* data = GameObject::Create("DataLevel")->AddComponent<DataLevel>();
        level = GameObject::Create("EngineLevel")->AddComponent<BenchLevel>();
        auto* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
        manager = GameObject::Create("EngineTower")->AddComponent<EngineTower>();
        auto* audio = GameObject::Create("EngineAudio")->AddComponent<EngineAudio>();
        world.EndBuild();
        dm->SetEnabled(false);
        Managers::dataLevel = data;
        Managers::engineLevel = level;
        Managers::dataManager = dm;
        Managers::engineTower = manager;
        Managers::engineAudio = audio;
        std::ifstream in(std::string(TD_DATA_DIR) + "/tables/TowerData.xml", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        dm->Dictionary_TowerData = DataManager::GetDoubleDictionaryFromXml(text.str(), "TowerData.xml");
        manager->Startup();
        level->MarkStarted();
        level->SetMoney(1000000);
        level->isFirstWave = false;
        Managers::isGameWork();
    }
    ~TowerBenchField() {
        Managers::isGameWork_cached = false;
        Log::SetQuiet(false);
    }
    TowerBenchField(const TowerBenchField&) = delete;
    TowerBenchField& operator=(const TowerBenchField&) = delete;

    // Places the i-th tower of the grid, of a kind, as a drop places it.
    Tower* PlaceTower(int i, const char* kind) {
        Vec2 at{-38.f + 4.f * static_cast<float>(i % 20), -18.f + 4.f * static_cast<float>(i / 20)};
        GameObject* object = Templates::Instantiate(kind, at);
        auto* tower = object->GetComponent<Tower>();
        tower->UnitName = kind;
        tower->Init();
        manager->TowerCreateHandler(tower, false);
        towers.push_back(tower);
        return tower;
    }

    // A standing enemy that nothing kills, somewhere along its road.
    UnitEnemy* AddEnemy(Vec2 at) {
        GameObject* object = GameObject::Create("Enemy");
        object->transform().SetPosition(at);
        auto* unit = object->AddComponent<UnitEnemy>();
        unit->SetEnabled(false);
        unit->SetStatus(UnitStatus::Working);
        unit->VirtualPosition = at;
        unit->HealthFull = unit->HealthCurrent = 1e30f;
        unit->PositionPath = Random::Range(0.01f, 1.f);
        level->TargetListGround.push_back(unit);
        return unit;
    }

    // How many of the towers have fired.
    int FiringTowers() const {
        int firing = 0;
        for (Tower* t : towers) firing += t->CountOfTowerFire > 0;
        return firing;
    }
};
