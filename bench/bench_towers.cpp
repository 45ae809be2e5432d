// 200 towers against 2,000 enemies: the time of one fixed step of the whole level (towers,
// targeting, turning and firing, frame work included). Target: under 2 ms on one core.
#include <benchmark/benchmark.h>

#include "TowerBenchField.h"

namespace {

// A field of towers, machine guns and lasers taking turns, and enemies over the same field (or,
// with `farAway`, out of every tower's reach, so every tower searches every step).
struct TowerField : TowerBenchField {
    TowerField(int towerCount, int enemyCount, bool farAway) : TowerBenchField(3) {
        for (int i = 0; i < towerCount; ++i) PlaceTower(i, i % 2 ? "TOWER_LAZER" : "TOWER_MACHINE_GUN");
        for (int i = 0; i < enemyCount; ++i)
            AddEnemy(farAway ? Vec2{Random::Range(-40.f, 40.f), Random::Range(60.f, 80.f)}
                             : Vec2{Random::Range(-40.f, 40.f), Random::Range(-20.f, 20.f)});
        world.StepFrames(120, 0.02);  // the constructions finish, the towers turn and fire
    }
};

void BM_TowerFieldStep(benchmark::State& state) {
    TowerField field(200, 2000, false);
    for (auto _ : state) field.world.Step(0.02);
    state.counters["firing towers"] = field.FiringTowers();
}
BENCHMARK(BM_TowerFieldStep)->Unit(benchmark::kMillisecond);

// Every tower finds nothing in reach and searches all 2,000 enemies twice (target and pre-aim) each step.
void BM_TowerFieldStepAllSearching(benchmark::State& state) {
    TowerField field(200, 2000, true);
    for (auto _ : state) field.world.Step(0.02);
}
BENCHMARK(BM_TowerFieldStepAllSearching)->Unit(benchmark::kMillisecond);

// By count: towers and ten times as many enemies over the towers' own ground (rows of twenty
// towers 4 m apart), so each tower sees as many enemies whatever the count. Linear means the
// same cost per tower; target: 1,000 towers against 10,000 enemies under 4 ms a fixed step.
struct GrowingField : TowerBenchField {
    explicit GrowingField(int towerCount) : TowerBenchField(3) {
        for (int i = 0; i < towerCount; ++i) PlaceTower(i, i % 2 ? "TOWER_LAZER" : "TOWER_MACHINE_GUN");
        const float top = -18.f + 4.f * static_cast<float>((towerCount + 19) / 20);
        for (int i = 0; i < towerCount * 10; ++i)
            AddEnemy(Vec2{Random::Range(-40.f, 40.f), Random::Range(-20.f, top)});
        world.StepFrames(120, 0.02);
    }
};

void BM_TowerFieldStepByCount(benchmark::State& state) {
    GrowingField field(static_cast<int>(state.range(0)));
    for (auto _ : state) field.world.Step(0.02);
    state.counters["firing towers"] = field.FiringTowers();
    state.counters["us_per_tower"] = benchmark::Counter(static_cast<double>(state.range(0)) * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_TowerFieldStepByCount)->ArgName("towers")->Arg(200)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
