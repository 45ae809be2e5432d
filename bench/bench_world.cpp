#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace {

class Busy : public Component {
public:
    void FixedUpdate() override { fixed += 1; }
    void Update() override { frames += 1; }
    int fixed = 0;
    int frames = 0;
};

class Waiter : public Component {
public:
    Routine Loop() {
        while (true) {
            co_await Wait::Frame();
            ++resumes;
        }
    }
    long resumes = 0;
};

// One frame of 0.02 s (one fixed step) with 10,000 components that have step and frame callbacks.
void BM_FrameWith10000Components(benchmark::State& state) {
    World world;
    WorldScope scope(world);
    for (int i = 0; i < 10000; ++i) GameObject::Create("busy")->AddComponent<Busy>();
    world.Step(0.02);
    for (auto _ : state) world.Step(0.02);
}
BENCHMARK(BM_FrameWith10000Components)->Unit(benchmark::kMillisecond);

// One frame with 10,000 live routines each waiting a frame.
void BM_FrameWith10000Routines(benchmark::State& state) {
    World world;
    WorldScope scope(world);
    GameObject* go = GameObject::Create("waiters");
    for (int i = 0; i < 100; ++i) {
        auto* w = go->AddComponent<Waiter>();
        for (int j = 0; j < 100; ++j) w->StartRoutine(w->Loop());
    }
    world.Step(0.02);
    for (auto _ : state) world.Step(0.02);
}
BENCHMARK(BM_FrameWith10000Routines)->Unit(benchmark::kMillisecond);

}  // namespace
