#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

namespace {

constexpr int Width = 1280, Height = 720;

Sprite PaintedUnit(Color body) {
    Painter p(48, 48);
    p.Shadow(Shape::Circle({24, 24}, 18), {2, 2}, 4, Color(0, 0, 0, 0.5f));
    p.Fill(Shape::Circle({24, 24}, 18), Paint::Radial({20, 20}, 22, body, body * Color(0.5f, 0.5f, 0.5f, 1)));
    p.Fill(Shape::Line({24, 24}, {24, 3}, 5), Color::Bytes(40, 40, 40));
    // 72 pixels a unit: drawn pixel for pixel by a camera of size 5 on 720 rows.
    return Sprite::Whole(Texture::Create(p.Finish()), {0.5f, 0.5f}, 72.f);
}

// A world of turned sprites spread over the camera's view, optional labels over it.
struct Scene {
    World world;
    WorldScope scope{world};
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(Width, Height);
    RenderSystem system{world, *device};

    Scene(int spriteCount, int textureCount, int labelCount) {
        GameObject::Create("Main Camera")->AddComponent<Camera>();
        std::vector<Sprite> sprites;
        Color tones[] = {Color::Bytes(200, 80, 60), Color::Bytes(80, 160, 90), Color::Bytes(90, 110, 200),
                         Color::Bytes(200, 180, 70)};
        for (int i = 0; i < textureCount; ++i) sprites.push_back(PaintedUnit(tones[i % 4]));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-8.9f, 8.9f), y(-5, 5), angle(0, 360);
        std::string_view layers[] = {SortingLayers::Sea, SortingLayers::Ground, SortingLayers::Air};
        for (int i = 0; i < spriteCount; ++i) {
            GameObject* o = GameObject::Create("unit");
            o->transform().SetPositionAndAngle({x(random), y(random)}, angle(random));
            auto* r = o->AddComponent<SpriteRenderer>();
            // Each texture on a layer of its own, as the game's enemy kinds are.
            r->SetSprite(sprites[i % textureCount]);
            r->SetSortingLayerName(layers[(i % textureCount) % 3]);
            r->sortingOrder = i % 7;
        }
        std::vector<std::string> labels;
        std::vector<Vec2> at;
        std::uniform_real_distribution<float> px(0, Width - 160), py(0, Height - 24);
        for (int i = 0; i < labelCount; ++i) {
            labels.push_back("Tower " + std::to_string(i) + " <color=#ffa500ff>+" + std::to_string(i * 7) + "</color>");
            at.push_back({px(random), py(random)});
        }
        if (labelCount > 0)
            system.AddOverlay([labels, at](RenderDevice& device, TextRenderer& text) {
                TextStyle style;
                style.size = 16;
                style.shadow = true;
                for (size_t i = 0; i < labels.size(); ++i) text.Draw(device, labels[i], style, {at[i].x, at[i].y, 160, 24});
            });
    }
};

void Run(benchmark::State& state, Scene& scene) {
    if (!scene.device) {
        state.SkipWithError("no offscreen device");
        return;
    }
    scene.system.DrawFrame();  // paints the labels once
    for (auto _ : state) scene.system.DrawFrame();
    RenderSystem::Stats stats = scene.system.lastStats();
    state.counters["drawn"] = stats.drawn;
    state.counters["batches"] = stats.batches;
    state.counters["triangles"] = scene.device->LastFrameStats().triangles;
}

}  // namespace

// The target case: 5,000 turned sprites of one texture and 300 labels, collected, culled,
// sorted and batched by the renderer system, drawn by the engine's rasteriser.
static void BM_SceneSpritesAndLabels(benchmark::State& state) {
    Scene scene(5000, 1, 300);
    Run(state, scene);
}
BENCHMARK(BM_SceneSpritesAndLabels)->Unit(benchmark::kMillisecond);

// The same with the labels as user-interface texts on a screen canvas (with drop shadows),
// placed and drawn by the interface's own renderer over the world.
static void BM_SceneSpritesAndUiLabels(benchmark::State& state) {
    Scene scene(5000, 1, 0);
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<Canvas>();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-560, 560), y(-340, 340);
    for (int i = 0; i < 300; ++i) {
        GameObject* o = GameObject::Create("Label", &c->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {160, 24};
        rt->anchoredPosition = {x(random), y(random)};
        auto* text = o->AddComponent<Text>();
        text->text = "Tower " + std::to_string(i) + " <color=#ffa500ff>+" + std::to_string(i * 7) + "</color>";
        text->fontSize = 16;
        text->color = Color::White();
        o->AddComponent<Shadow>();
    }
    UiRenderer ui(*scene.device, scene.system.text(), Sprites::Library());
    scene.system.AddOverlay([&](RenderDevice&, TextRenderer&) { ui.Draw(scene.world, nullptr); });
    Run(state, scene);
}
BENCHMARK(BM_SceneSpritesAndUiLabels)->Unit(benchmark::kMillisecond);

// Four textures on three layers: the sort groups each texture into few batches.
static void BM_SceneSpritesOnLayers(benchmark::State& state) {
    Scene scene(5000, 4, 300);
    Run(state, scene);
}
BENCHMARK(BM_SceneSpritesOnLayers)->Unit(benchmark::kMillisecond);

// The renderer system's own share: collecting, culling, sorting and building the batches of
// 5,000 sprites, with a picture of one pixel to fill. Argument 0: most of them out of view;
// 1: all of them in view.
static void BM_SceneSystemOnly(benchmark::State& state) {
    World world;
    WorldScope scope(world);
    auto device = RenderDevice::CreateOffscreen(1, 1);
    RenderSystem system(world, *device);
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    Sprite sprite = PaintedUnit(Color::White());
    std::mt19937 random(3);
    float reach = state.range(0) ? 4.5f : 40.f;
    std::uniform_real_distribution<float> x(-reach, reach), y(-reach, reach);
    for (int i = 0; i < 5000; ++i) {
        GameObject* o = GameObject::Create("unit");
        o->transform().SetPosition({x(random), y(random)});
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->sortingOrder = i % 11;
    }
    for (auto _ : state) system.DrawFrame();
    state.counters["drawn"] = system.lastStats().drawn;
    state.counters["culled"] = system.lastStats().culled;
}
BENCHMARK(BM_SceneSystemOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Twenty fire-like systems of 200 particles each: stepping them and drawing them.
static void BM_SceneParticles(benchmark::State& state) {
    Scene scene(0, 1, 0);
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 20; ++i) {
        GameObject* o = GameObject::Create("fire");
        o->transform().SetPosition({float(i % 5) * 3.5f - 7, float(i / 5) * 2.5f - 4});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 1;
        ps->main.startSpeed = MinMaxCurve(0.5f, 1.5f);
        ps->main.startSize = MinMaxCurve(0.3f, 0.6f);
        ps->emission.rateOverTime = 200;
        ps->colorOverLifetime.enabled = true;
        ps->colorOverLifetime.color = Gradient::Of(Color(1, 0.8f, 0.4f, 0.6f), Color(1, 0.2f, 0.1f, 0));
        ps->look.blendMode = BlendMode::Additive;
        ps->Simulate(1.5f);
        systems.push_back(ps);
    }
    for (auto _ : state) {
        for (ParticleSystem* ps : systems) ps->Simulate(1.f / 60);
        scene.system.DrawFrame();
    }
    state.counters["drawn"] = scene.system.lastStats().drawn;
    state.counters["triangles"] = scene.device->LastFrameStats().triangles;
}
BENCHMARK(BM_SceneParticles)->Unit(benchmark::kMillisecond);
