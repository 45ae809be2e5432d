// The event system's work per frame over a screen of 1,000 controls: placing the canvas and
// hit-testing and dispatching the pointer. Target: under 0.2 ms a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace {

// Ten panels of a hundred controls each: 50 buttons with a label (two objects apiece, the
// label taking no pointers) laid out by a grid, on a 1280 x 720 screen.
struct Screen {
    Screen() : scope(world) {
        input.SetScreenSize(1280, 720);
        Input::SetState(&input);
        GameObject* c = world.CreateObject("Canvas");
        c->AddComponent<Canvas>();
        events = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
        for (int p = 0; p < 10; ++p) {
            GameObject* panel = world.CreateObject("Panel" + std::to_string(p), &c->transform());
            auto* rt = panel->AddComponent<RectTransform>();
            rt->anchorMin = {0.1f * (p % 5), p < 5 ? 0.5f : 0.f};
            rt->anchorMax = {0.1f * (p % 5) + 0.2f, p < 5 ? 1.f : 0.5f};
            rt->sizeDelta = {};
            panel->AddComponent<UiImage>()->color = Color(0, 0, 0, 0.5f);
            auto* grid = panel->AddComponent<GridLayoutGroup>();
            grid->cellSize = {48, 30};
            grid->spacing = {2, 2};
            for (int b = 0; b < 50; ++b) {
                GameObject* button = world.CreateObject("Button", &panel->transform());
                button->AddComponent<RectTransform>();
                button->AddComponent<UiImage>();
                button->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
                GameObject* label = world.CreateObject("Label", &button->transform());
                label->AddComponent<RectTransform>()->Stretch();
                auto* text = label->AddComponent<Text>();
                text->text = std::to_string(b);
                text->raycastTarget = false;
            }
        }
        world.Step(1.0 / 60);
    }
    ~Screen() { Input::SetState(nullptr); }

    InputState input;
    World world;
    WorldScope scope;
    EventSystem* events = nullptr;
    long clicks = 0;
};

// One finger tapping across the screen: down, two small moves, up (a click on a button).
void BM_PointerFrame(benchmark::State& state) {
    Screen screen;
    long frame = 0;
    for (auto _ : state) {
        PointerSample s;
        s.pointerId = 0;
        s.isTouch = true;
        long tap = frame / 4;
        s.position = {float((tap * 37) % 1280) + 2 * (frame % 4), float((tap * 23) % 720)};
        s.pressed = frame % 4 == 0;
        s.released = frame % 4 == 3;
        screen.events->ProcessPointer(s);
        ++frame;
    }
    state.counters["clicks"] = double(screen.clicks);
}
BENCHMARK(BM_PointerFrame)->Unit(benchmark::kMicrosecond);

// The mouse hovering over the buttons through the frame's input.
void BM_MouseHoverFrame(benchmark::State& state) {
    Screen screen;
    long frame = 0;
    for (auto _ : state) {
        screen.input.BeginFrame();
        screen.input.MouseMove({float((frame * 37) % 1280), float((frame * 23) % 720)});
        PointerSample s;
        s.position = screen.input.mousePosition();
        screen.events->ProcessPointer(s);
        ++frame;
    }
}
BENCHMARK(BM_MouseHoverFrame)->Unit(benchmark::kMicrosecond);

// A hit test from game code (it places the canvas first).
void BM_Raycast(benchmark::State& state) {
    Screen screen;
    long frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen.events->RaycastAll({float((frame * 37) % 1280), float((frame * 23) % 720)}));
        ++frame;
    }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

// A whole frame of the world with those controls and nothing pressed: the pointer pass at the
// frame start and the controls' own per-frame work.
void BM_WorldFrame(benchmark::State& state) {
    Screen screen;
    UiSystem::Install(screen.world);
    for (auto _ : state) {
        screen.input.BeginFrame();
        screen.world.Step(1.0 / 60);
    }
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
