#include <benchmark/benchmark.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/scene/ParticleSystem.h"

namespace {

// A world-space stream from a small circle that fades and grows: the fires, smoke, exhausts
// and wakes behind moving units.
void SetUpStream(ParticleSystem& ps, int kind) {
    ps.main.duration = 1;
    ps.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.main.startLifetime = kind == 0 ? MinMaxCurve(0.35f, 0.7f) : kind == 1 ? MinMaxCurve(1.1f, 1.8f) : MinMaxCurve(0.4f);
    ps.main.startSpeed = MinMaxCurve(0.3f, 0.8f);
    ps.main.startSize = MinMaxCurve(0.3f, 0.6f);
    ps.main.startColor = MinMaxGradient(Color{1, 0.85f, 0.3f, 1}, Color{1, 0.55f, 0.1f, 1});
    ps.main.maxParticles = 24;
    ps.emission.rateOverTime = kind == 0 ? 18.f : kind == 1 ? 8.f : 24.f;
    ps.shape.shapeType = ParticleSystem::ShapeType::Circle;
    ps.shape.radius = 0.15f;
    ps.forceOverLifetime.enabled = kind == 1;
    ps.forceOverLifetime.force = {0.15f, 0.25f};
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = MinMaxGradient(Gradient::Of(Color::White(), Color{1, 1, 1, 0}));
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = MinMaxCurve(2);
}

// One frame of 0.02 s of `count` running streams, each on a child of its own walking, turning
// object, once they are full (three seconds in): the cost of a stream should not grow with
// their number.
void BM_ParticleStreamsFrame(benchmark::State& state) {
    World world;
    WorldScope scope(world);
    const int count = static_cast<int>(state.range(0));
    std::vector<Transform*> walkers;
    std::vector<ParticleSystem*> streams;
    for (int i = 0; i < count; ++i) {
        GameObject* walker = GameObject::Create("walker");
        walker->transform().SetPosition({float(i % 100), float(i / 100)});
        GameObject* emitter = GameObject::Create("stream");
        emitter->transform().SetParent(&walker->transform(), false);
        emitter->transform().SetLocalPosition({0, -0.5f});
        streams.push_back(emitter->AddComponent<ParticleSystem>());
        SetUpStream(*streams.back(), i % 3);
        walkers.push_back(&walker->transform());
    }
    auto frame = [&] {
        for (Transform* t : walkers) {
            t->SetLocalPosition(t->localPosition() + Vec2{0.01f, 0.02f});
            t->SetLocalAngle(t->localAngle() + 0.5f);
        }
        world.Step(0.02);
    };
    for (int i = 0; i < 150; ++i) frame();
    for (auto _ : state) frame();
    long particles = 0;
    for (ParticleSystem* ps : streams) particles += ps->particleCount();
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["us_per_stream"] = benchmark::Counter(static_cast<double>(count) * 1e-6,
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleStreamsFrame)->ArgName("streams")->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
