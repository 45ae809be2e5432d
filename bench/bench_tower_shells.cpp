// 200 towers of mixed kinds (machine gun, laser, rocket launcher, howitzer, tornado) against 2,000
// enemies, with their missiles, mortar shells and tornadoes in flight: the time of one fixed step
// of the whole level (towers, shells, their drawn follow, trails, explosions and pools, frame work
// included). Target: under 3 ms on one core.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "towers/EngineTower.h"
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
#include "towers/Tower.h"
#include "towers/TowerTemplates.h"
#include "towers/Weapon.h"

namespace {

class BenchLevel : public EngineLevel {
public:
    void MarkStarted() { status_ = ManagerStatus::Started; }
};

const char* const kKinds[] = {"TOWER_MACHINE_GUN", "TOWER_LAZER", "TOWER_ROCKET_LAUNCHER", "TOWER_HOWITZER",
                              "TOWER_TORNADO"};

// A field of towers on a 20 × 10 grid, 4 units apart, the kinds taking turns, and enemies over
// the same field that nothing kills; the field has fired for a while, so shells fly and lie in
// their pools.
struct ShellField {
    SettingsStore::ScopedCurrent store;
    World world;
    WorldScope scope{world};
    BenchLevel* level = nullptr;
    std::vector<Tower*> towers;

    ShellField(int towerCount, int enemyCount) {
        Log::SetQuiet(true);
        RegisterEnemyTemplates();
        RegisterTowerKinds();
        Random::InitState(5);
        world.BeginBuild();
        auto* data = GameObject::Create("DataLevel")->AddComponent<DataLevel>();
        level = GameObject::Create("EngineLevel")->AddComponent<BenchLevel>();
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
        for (UNIT_TYPE kind : {UNIT_TYPE::WEAPON, UNIT_TYPE::TOWER}) {
            level->Dictionary_SoundExplosionCount[kind] = 0;
            level->Dictionary_SoundExplosionCountMax[kind] = kind == UNIT_TYPE::TOWER ? 25 : 5;
        }
        Managers::isGameWork();
        for (int i = 0; i < towerCount; ++i) {
            Vec2 at{-38.f + 4.f * static_cast<float>(i % 20), -18.f + 4.f * static_cast<float>(i / 20)};
            const char* kind = kKinds[i % 5];
            GameObject* object = Templates::Instantiate(kind, at);
            auto* tower = object->GetComponent<Tower>();
            tower->UnitName = kind;
            tower->Init();
            manager->TowerCreateHandler(tower, false);
            towers.push_back(tower);
        }
        for (int i = 0; i < enemyCount; ++i) {
            Vec2 at{Random::Range(-40.f, 40.f), Random::Range(-20.f, 20.f)};
            GameObject* object = GameObject::Create("Enemy");
            object->transform().SetPosition(at);
            auto* unit = object->AddComponent<UnitEnemy>();
            unit->SetEnabled(false);
            unit->SetStatus(UnitStatus::Working);
            unit->_UniqueName = "Enemy " + std::to_string(i);
            unit->VirtualPosition = at;
            unit->HealthFull = unit->HealthCurrent = 1e30f;
            unit->PositionPath = Random::Range(0.01f, 1.f);
            level->TargetListGround.push_back(unit);
        }
        // The constructions finish (up to 5 s), then 10 s of fire fill the air and the pools.
        world.StepFrames(750, 0.02);
    }
    ~ShellField() {
        Managers::isGameWork_cached = false;
        Log::SetQuiet(false);
    }

    int ShellsInFlight() const {
        int n = 0;
        for (GameObject* o : world.FindAllWithTag("Untagged"))
            if (auto* w = o->GetComponent<Weapon>(); w && w->status() == UnitStatus::Working) ++n;
        return n;
    }
};

void BM_TowerShellFieldStep(benchmark::State& state) {
    ShellField field(200, 2000);
    for (auto _ : state) field.world.Step(0.02);
    int firing = 0;
    for (Tower* t : field.towers) firing += t->CountOfTowerFire > 0;
    state.counters["firing towers"] = firing;
    state.counters["shells in flight"] = field.ShellsInFlight();
    state.counters["pooled shells"] = static_cast<double>(field.level->WeaponMisslePool.size() +
                                                          field.level->WeaponMortalPool.size() +
                                                          field.level->WeaponTornadoPool.size());
}
BENCHMARK(BM_TowerShellFieldStep)->Unit(benchmark::kMillisecond);

}  // namespace
