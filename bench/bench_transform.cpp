#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera2D.h"

namespace {

// A sprite three levels deep, as a tower's gun under its body under the tower: its world
// position and a corner through the chain, the calls every renderer makes each frame.
void BM_FlatChainPositionAndCorner(benchmark::State& state) {
    World world;
    WorldScope scope(world);
    GameObject* root = GameObject::Create("tower");
    root->transform().SetPosition({3, -2});
    root->transform().SetAngle(30);
    GameObject* body = GameObject::Create("body", &root->transform());
    body->transform().SetLocalPosition({0.5f, 0});
    body->transform().SetLocalScale({1.5f, 1.5f});
    GameObject* gun = GameObject::Create("gun", &body->transform());
    gun->transform().SetLocalAngle(45);
    Vec2 sum{};
    for (auto _ : state) {
        sum = sum + gun->transform().position() + gun->transform().TransformPoint({0.5f, 0.5f});
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FlatChainPositionAndCorner);

// The orthographic camera's conversion of a world point, once per drawn corner.
void BM_OrthographicWorldToScreen(benchmark::State& state) {
    Camera2D view;
    view.position = {4, 2};
    view.size = 7;
    view.SetViewport(1280, 720);
    Vec2 p{1, 1}, sum{};
    for (auto _ : state) {
        sum = sum + view.WorldToScreen(p);
        p.x += 0.001f;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OrthographicWorldToScreen);

}  // namespace
