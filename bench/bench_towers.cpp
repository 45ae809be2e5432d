// 200 towers against 2,000 enemies: the time of one fixed step of the whole level (towers,
// targeting, turning and firing, frame work included). Target: under 2 ms on one core.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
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

namespace {

class BenchLevel : public EngineLevel {
public:
    void MarkStarted() { status_ = ManagerStatus::Started; }
};

// A field of towers on a 20 × 10 grid, 4 units apart, and enemies over the same field (or, with
// `farAway`, out of every tower's reach, so every tower searches every step).
struct TowerField {
    SettingsStore::ScopedCurrent store;
    World world;
    WorldScope scope{world};
    std::vector<Tower*> towers;

    TowerField(int towerCount, int enemyCount, bool farAway) {
        Log::SetQuiet(true);
        RegisterEnemyTemplates();
        RegisterTowerKinds();
        Random::InitState(3);
        world.BeginBuild();
        auto* data = GameObject::Create("DataLevel")->AddComponent<DataLevel>();
        auto* level = GameObject::Create("EngineLevel")->AddComponent<BenchLevel>();
        auto* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
        auto* manager = GameObject::Create("EngineTower")->AddComponent<EngineTower>();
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
        for (int i = 0; i < towerCount; ++i) {
            Vec2 at{-38.f + 4.f * static_cast<float>(i % 20), -18.f + 4.f * static_cast<float>(i / 20)};
            const char* kind = i % 2 ? "TOWER_LAZER" : "TOWER_MACHINE_GUN";
            GameObject* object = Templates::Instantiate(kind, at);
            auto* tower = object->GetComponent<Tower>();
            tower->UnitName = kind;
            tower->Init();
            manager->TowerCreateHandler(tower, false);
            towers.push_back(tower);
        }
        for (int i = 0; i < enemyCount; ++i) {
            Vec2 at = farAway ? Vec2{Random::Range(-40.f, 40.f), Random::Range(60.f, 80.f)}
                              : Vec2{Random::Range(-40.f, 40.f), Random::Range(-20.f, 20.f)};
            GameObject* object = GameObject::Create("Enemy");
            object->transform().SetPosition(at);
            auto* unit = object->AddComponent<UnitEnemy>();
            unit->SetEnabled(false);
            unit->SetStatus(UnitStatus::Working);
            unit->VirtualPosition = at;
            unit->HealthFull = unit->HealthCurrent = 1e30f;
            unit->PositionPath = Random::Range(0.01f, 1.f);
            level->TargetListGround.push_back(unit);
        }
        world.StepFrames(120, 0.02);  // the constructions finish, the towers turn and fire
    }
    ~TowerField() {
        Managers::isGameWork_cached = false;
        Log::SetQuiet(false);
    }
};

void BM_TowerFieldStep(benchmark::State& state) {
    TowerField field(200, 2000, false);
    for (auto _ : state) field.world.Step(0.02);
    int firing = 0;
    for (Tower* t : field.towers) firing += t->CountOfTowerFire > 0;
    state.counters["firing towers"] = firing;
}
BENCHMARK(BM_TowerFieldStep)->Unit(benchmark::kMillisecond);

// Every tower finds nothing in reach and searches all 2,000 enemies twice (target and pre-aim) each step.
void BM_TowerFieldStepAllSearching(benchmark::State& state) {
    TowerField field(200, 2000, true);
    for (auto _ : state) field.world.Step(0.02);
}
BENCHMARK(BM_TowerFieldStepAllSearching)->Unit(benchmark::kMillisecond);

}  // namespace
