// Level 01 drawn frame by frame into the offscreen device while the seeded tower script plays
// it (the first tower is bought by a drag within its first 200 frames). Figures, in ms: the
// scene's load (painting included), its first drawn frame, and the slowest frame after the
// first. Targets: first frame under 150 ms; no later frame over 16.7 ms from painting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "services/Services.h"
#include "towers/TowerLevelScenes.h"

namespace {

// At 1/60 s a step, 400 frames come to about 6.7 s of game time, twice the span in which the first
// tower is bought.
constexpr int kFrames = 400;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// worstFrame counts from 1 while the loop counts from 0, so a slowest step at index 211 is
// reported as frame 212.
struct Timings {
    double load = 0, first = 0, worstLater = 0;
    int worstFrame = 0;
    // Sprites painted in frames after the first.
    int paintedInPlay = 0;
};

// One play from a fresh profile and no sprite made yet, as a player's first level of a run.
Timings Play() {
    // The process id keeps benchmark processes running at the same time out of each other's
    // profiles; plays within one process share the path, hence the removal before each.
    const auto folder = std::filesystem::temp_directory_path() / ("bench_level_frames_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    Paths::SetProfileDir(folder);
    Sprites::Reset();
    Timings t;
    {
        // The store, services and world live in this block so that they are gone before the folder
        // is deleted below.
        SettingsStore::ScopedCurrent store;
        Random::InitState(7);
        ServicesConfig config;
        config.profileFolder = folder;
        Services services(std::move(config));
        Services::SetCurrent(&services);
        InputState input;
        Input::SetState(&input);
        input.SetScreenSize(1280, 720);
        // The script is built before the scene has a camera, so the camera is looked up at each
        // conversion. With none, the point is passed through unchanged.
        InputScriptPlayer script(InputScript::Load(std::string(TD_TEST_DATA_DIR) + "/level01-towers-win.jsonl"),
                                 [](Vec2 world) {
                                     Camera* camera = Camera::main();
                                     return camera ? camera->WorldToScreenPoint(world) : world;
                                 });
        std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(1280, 720);
        {
            World world;
            WorldScope scope(world);
            // Input's frame is begun before the script feeds its events into it. Script frames run
            // one behind the world's count: frameCount 1 feeds script frame 0.
            world.AddFrameStartHook([&] {
                Input::BeginFrame(Time::unscaledDeltaTime());
                script.Feed(input, static_cast<int>(world.time().frameCount - 1), world.time().unscaledTime);
                // Checked each frame because the scene is loaded only after this hook is added. A
                // view that is already set is kept.
                if (EventSystem* events = EventSystem::ForWorld(world); events && !events->worldView.IsSet())
                    events->worldView = Camera::MainWorldView();
            });
            world.AddFrameStartHook([&services] { services.Update(); });
            UiSystem::Install(world);
            RenderSystem render(world, *device);
            UiRenderer ui(*device, render.text(), Sprites::Library());
            // The overlay refers to ui and world by reference, so no frame may be drawn once this
            // block has ended.
            render.AddOverlay([&](RenderDevice&, TextRenderer&) {
                Camera* camera = Camera::main();
                ui.Draw(world, camera ? &camera->CurrentView() : nullptr);
            });
            // From here the world's own step also draws, which is why the loop below has no draw
            // call and its timings cover game and drawing together.
            render.DrawEachFrame();

            auto start = Clock::now();
            world.LoadSceneNow("Level 01");
            t.load = Milliseconds(Clock::now() - start);
            int painted = 0;
            for (int frame = 0; frame < kFrames; ++frame) {
                // Taken after the first frame and outside the timed part. If 120 sprites are
                // painted by now and 123 at the end, paintedInPlay is 3.
                if (frame == 1) painted = Sprites::Library().PaintCount();
                start = Clock::now();
                world.Step(1.0 / 60.0);
                double ms = Milliseconds(Clock::now() - start);
                if (frame == 0) t.first = ms;
                else if (ms > t.worstLater) t.worstLater = ms, t.worstFrame = frame + 1;
            }
            t.paintedInPlay = Sprites::Library().PaintCount() - painted;
        }
        // Both globals point at locals of this block, so they are cleared before those locals are
        // destroyed, and only after the world that uses them has gone.
        Input::SetState(nullptr);
        Services::SetCurrent(nullptr);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return t;
}

void BM_Level01FirstFrames(benchmark::State& state) {
    Log::SetQuiet(true);
    Application::SetHeadless(true);
    RegisterTowerLevelScenes();
    // The large start values let the first play replace them. Load and first frame then keep their
    // own minimum, so the reported pair may come from different plays.
    Timings best{1e9, 1e9, 1e9, 0};
    for (auto _ : state) {
        Timings t = Play();
        best.load = std::min(best.load, t.load);
        best.first = std::min(best.first, t.first);
        // The frame number moves with its time: plays of 9.1 ms at frame 40 and 8.4 ms at frame
        // 212 report 8.4 and 212.
        if (t.worstLater < best.worstLater) best.worstLater = t.worstLater, best.worstFrame = t.worstFrame;
        best.paintedInPlay = t.paintedInPlay;
    }
    state.counters["load_ms"] = best.load;
    state.counters["first_frame_ms"] = best.first;
    state.counters["worst_later_frame_ms"] = best.worstLater;
    state.counters["worst_frame"] = best.worstFrame;
    state.counters["painted_after_first_frame"] = best.paintedInPlay;
    state.SetLabel("targets: first frame under 150 ms, no later frame over 16.7 ms from painting");
}
BENCHMARK(BM_Level01FirstFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
