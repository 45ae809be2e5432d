// One lightning bolt made afresh, as every shown bolt is each frame: 64 random draws, the
// midpoint displacement and 65 point writes, plus its glow. Target: well under 5 µs in an
// optimised build, so a level with a dozen lightning towers (four bolts each) spends a small part
// of a frame on them.
#include <benchmark/benchmark.h>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/scene/LineRenderer.h"
#include "towers/LightningRenderer.h"

namespace {

void BM_LightningBolt(benchmark::State& state) {
    World world;
    WorldScope scope(world);
    Random::InitState(5);
    GameObject* object = GameObject::Create("Bolt");
    auto* core = object->AddComponent<LineRenderer>();
    auto* glow = GameObject::Create("Glow", &object->transform())->AddComponent<LineRenderer>();
    auto* bolt = object->AddComponent<LightningRenderer>();
    bolt->glowRenderer = glow;
    bolt->FireRadius = 7;
    Managers::isGameWork_cached = false;
    world.StepFrames(1, 0.02);  // its start: the lines get their points
    float length = 3;
    for (auto _ : state) {
        bolt->lightningDraw({0, 0}, {length, 2}, 1, 1, core);
        benchmark::DoNotOptimize(core->positions().data());
        length = length > 9 ? 3 : length + 0.5f;
    }
}
BENCHMARK(BM_LightningBolt);

}  // namespace
