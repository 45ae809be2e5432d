// 200 towers of mixed kinds (machine gun, laser, rocket launcher, howitzer, tornado) against 2,000
// enemies, with their missiles, mortar shells and tornadoes in flight: the time of one fixed step
// of the whole level (towers, shells, their drawn follow, trails, explosions and pools, frame work
// included). Target: under 3 ms on one core.
#include <benchmark/benchmark.h>

#include <string>

#include "TowerBenchField.h"
#include "towers/Weapon.h"

namespace {

const char* const kKinds[] = {"TOWER_MACHINE_GUN", "TOWER_LAZER", "TOWER_ROCKET_LAUNCHER", "TOWER_HOWITZER",
                              "TOWER_TORNADO"};

// A field of towers, the kinds taking turns, and enemies over the same field that nothing kills;
// the field has fired for a while, so shells fly and lie in their pools.
struct ShellField : TowerBenchField {
    ShellField(int towerCount, int enemyCount) : TowerBenchField(5) {
        for (UNIT_TYPE kind : {UNIT_TYPE::WEAPON, UNIT_TYPE::TOWER}) {
            level->Dictionary_SoundExplosionCount[kind] = 0;
            level->Dictionary_SoundExplosionCountMax[kind] = kind == UNIT_TYPE::TOWER ? 25 : 5;
        }
        for (int i = 0; i < towerCount; ++i) PlaceTower(i, kKinds[i % 5]);
        for (int i = 0; i < enemyCount; ++i) {
            UnitEnemy* unit = AddEnemy({Random::Range(-40.f, 40.f), Random::Range(-20.f, 20.f)});
            unit->_UniqueName = "Enemy " + std::to_string(i);
        }
        // The constructions finish (up to 5 s), then 10 s of fire fill the air and the pools.
        world.StepFrames(750, 0.02);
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
    state.counters["firing towers"] = field.FiringTowers();
    state.counters["shells in flight"] = field.ShellsInFlight();
    state.counters["pooled shells"] = static_cast<double>(field.level->WeaponMisslePool.size() +
                                                          field.level->WeaponMortalPool.size() +
                                                          field.level->WeaponTornadoPool.size());
}
BENCHMARK(BM_TowerShellFieldStep)->Unit(benchmark::kMillisecond);

}  // namespace
