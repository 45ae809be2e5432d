#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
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

namespace {

class BenchLevel : public EngineLevel {
public:
    void MarkStarted() { status_ = ManagerStatus::Started; }
};

UnitEnemyData Row(const char* name, PATH_TYPE path, UNIT_TYPE unit, const char* image) {
    UnitEnemyData row;
    row.Name = name;
    row.PathType = path;
    row.UnitType = unit;
    row.ImageName = image;
    row.PhysicsSize = {1, 1};
    for (auto [key, value] : {std::pair<const char*, float>{"health", 1e9f}, {"armor", 1}, {"money", 5},
                              {"velosity", 1.2f}, {"playerdamage", 1}, {"chealth", 1}, {"carmor", 1},
                              {"cmoney", 1}})
        row.Dictionary_Data.Add(key, value);
    return row;
}

// A level with `count` (2,000 unless told) live enemies on the lanes of a ground, an air and a
// sea road: soldiers, tanks, aircraft and ships, all walking and some of them burning and frozen.
struct BusyLevel {
    SettingsStore::ScopedCurrent store;
    World world;
    WorldScope scope{world};
    BenchLevel* level = nullptr;

    explicit BusyLevel(int count = 2000) {
        Log::SetQuiet(true);
        RegisterEnemyTemplates();
        Random::InitState(3);
        world.BeginBuild();
        auto* data = GameObject::Create("DataLevel")->AddComponent<DataLevel>();
        level = GameObject::Create("EngineLevel")->AddComponent<BenchLevel>();
        auto* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
        auto road = [&](const char* name, PATH_TYPE kind, float x) {
            auto* r = GameObject::Create(name)->AddComponent<PathLevel>();
            r->PathType = kind;
            for (int lane = 0; lane < 6; ++lane) {
                std::string points;
                for (int i = 0; i <= 40; ++i) {
                    float px = x + lane * 0.8f + (i % 2 ? 3.f : -3.f);
                    points += (i ? "|" : "") + std::to_string(px) + ";" + std::to_string(i * 50 - 1.f);
                }
                r->PointsDataList.push_back(points);
            }
            r->Init();
            data->DictionaryPathLevel.Add(name, r);
        };
        road("Ground", PATH_TYPE::GROUND, 0);
        road("Air", PATH_TYPE::AIR, 20);
        road("Sea", PATH_TYPE::SEA, 40);
        world.EndBuild();
        Managers::dataLevel = data;
        Managers::engineLevel = level;
        Managers::dataManager = dm;
        dm->FPS = 60;
        level->MarkStarted();
        Managers::isGameWork();

        UnitEnemyData soldier = Row("Soldier_1", PATH_TYPE::GROUND, UNIT_TYPE::HUMAN, "enemy_soldier_1");
        soldier.AnimateFrame = std::vector<std::string>{"enemy_soldier_1_walk_0", "enemy_soldier_1_walk_1"};
        soldier.Dictionary_Data.Add("animationtime", 0.1f);
        UnitEnemyData tank = Row("Tank_1", PATH_TYPE::GROUND, UNIT_TYPE::TANK, "enemy_tank_1");
        tank.AnimateFrame = std::vector<std::string>{"enemy_tank_1_track_0", "enemy_tank_1_track_1"};
        tank.Dictionary_Data.Add("animationtime", 0.08f);
        UnitEnemyData plane = Row("Plane_1", PATH_TYPE::AIR, UNIT_TYPE::AIR, "enemy_plane_1");
        plane.ParticlePosition = std::vector<Vec2>{{-0.5f, -0.9f}, {0.5f, -0.9f}};
        UnitEnemyData ship = Row("Ship_1", PATH_TYPE::SEA, UNIT_TYPE::SEA, "enemy_ship_1");
        ship.ParticlePosition = std::vector<Vec2>{{0, -2.3f}};
        const UnitEnemyData* rows[] = {&soldier, &tank, &soldier, &tank, &plane, &ship};
        const char* roads[] = {"Ground", "Ground", "Ground", "Ground", "Air", "Sea"};
        for (int i = 0; i < count; ++i) {
            int k = i % 6;
            int lane = (i / 6) % 6;
            PathLevel* r = data->DictionaryPathLevel.at(roads[k]).Get();
            UnitEnemy* u = level->CreateUnitEnemy(r->GetPoint(0, lane), *rows[k], roads[k], lane, (i % 300) * 3.f, 0, 0, i);
            if (i % 5 == 0) {
                u->BurningLifeTime = 1e6f;
                u->BurningPower = 0.01f;
            }
            if (i % 7 == 0) {
                u->FrozenTime = 1e6f;
                u->FrozenVelosityCoeff = 0.5f;
            }
        }
        world.StepFrames(3, 0.02);
    }
    ~BusyLevel() { Managers::isGameWork_cached = false; }
};

// One fixed step of the 2,000 enemies (lane, freezing, burning), as the world's step calls them.
void BM_EnemiesFixedStep(benchmark::State& state) {
    BusyLevel busy;
    std::vector<UnitEnemy*> units;
    for (auto& ref : busy.level->TargetListGround) units.push_back(ref.Get());
    for (auto& ref : busy.level->TargetListAir) units.push_back(ref.Get());
    for (auto& ref : busy.level->TargetListSea) units.push_back(ref.Get());
    busy.world.time().inFixedStep = true;
    for (auto _ : state)
        for (UnitEnemy* u : units) u->FixedUpdate();
    busy.world.time().inFixedStep = false;
    state.counters["enemies"] = static_cast<double>(busy.level->LifeUnitEnemyCount);
}
BENCHMARK(BM_EnemiesFixedStep)->Unit(benchmark::kMicrosecond);

// One whole frame of 1/60 s of the level with 2,000 enemies: the fixed steps due, then every
// frame step (drawn positions, turning, animation frames, effects, health bars).
void BM_EnemiesFrame(benchmark::State& state) {
    BusyLevel busy;
    for (auto _ : state) busy.world.Step(1.0 / 60.0);
    state.counters["enemies"] = static_cast<double>(busy.level->LifeUnitEnemyCount);
}
BENCHMARK(BM_EnemiesFrame)->Unit(benchmark::kMicrosecond);

// One fixed step plus one frame (a frame of 0.02 s) by the number of enemies walking: the cost of
// an enemy should not grow with their number. Targets: 8,000 under 8 ms, and the cost per enemy
// at 8,000 within 1.3 times that at 500.
// The level first runs 2 s, so that every count is timed with its exhausts, wakes and fires
// as full as they stay (else few frames at 8,000 would be timed, all while they fill).
// On a shared machine the fastest frame is the code's own cost: "best_ms" shows it.
void BM_EnemiesStepAndFrame(benchmark::State& state) {
    BusyLevel busy(static_cast<int>(state.range(0)));
    busy.world.StepFrames(100, 0.02);
    double best = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        busy.world.Step(0.02);
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["enemies"] = static_cast<double>(busy.level->LifeUnitEnemyCount);
    state.counters["best_ms"] = best;
    state.counters["us_per_enemy"] = benchmark::Counter(static_cast<double>(state.range(0)) * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnemiesStepAndFrame)->ArgName("enemies")->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
