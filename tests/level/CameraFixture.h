#pragma once
// Level scenes with the player's input: an input state the test feeds frame by frame (fed at the
// frame start, before the user interface takes the pointers, as the game's platform does), the
// level's camera and its controls.
#include <functional>
#include <string>
#include <vector>

#include "tests/level/LevelSceneFixture.h"

#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/scene/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "level/CameraEffectSnake.h"
#include "level/CameraLevel.h"
#include "level/DragObject.h"
#include "level/DragObjectZoom.h"

struct CameraLevelTest : LevelSceneTest {
    static constexpr double kFrame = 1.0 / 60;
    InputState input;
    std::vector<std::function<void(InputState&)>> pending;

    void SetUp() override {
        LevelSceneTest::SetUp();
        DragObject::isDrag = false;
        input.SetScreenSize(1280, 720);
        Input::SetState(&input);
        world.AddFrameStartHook([this] {
            input.BeginFrame(Time::unscaledDeltaTime());
            auto due = std::move(pending);
            pending.clear();
            for (auto& event : due) event(input);
            // World canvases (a tower's tap area) take pointers through the main camera, as in the game.
            if (EventSystem* events = EventSystem::ForWorld(world); events && !events->worldView.IsSet())
                events->worldView = Camera::MainWorldView();
        });
        UiSystem::Install(world);
    }

    void TearDown() override {
        Input::SetState(nullptr);
        Time::SetTimeScale(1);
        LevelSceneTest::TearDown();
    }

    // One frame, with the given input arriving at its start.
    void Frame(std::function<void(InputState&)> event = {}, double seconds = kFrame) {
        if (event) pending.push_back(std::move(event));
        world.Step(seconds);
    }
    void Frames(int n, double seconds = kFrame) {
        for (int i = 0; i < n; ++i) Frame({}, seconds);
    }

    Camera* camera() const { return level() ? level()->CameraMain.Get() : nullptr; }
    DragObject* drag() const {
        GameObject* o = GameObject::Find("CameraControls");
        return o ? o->GetComponent<DragObject>() : nullptr;
    }
    DragObjectZoom* zoom() const {
        GameObject* o = GameObject::Find("CameraControls");
        return o ? o->GetComponent<DragObjectZoom>() : nullptr;
    }
    CameraEffectSnake* snake() const { return level() ? level()->cameraEffectSnake.Get() : nullptr; }

    // Frames until both camera controls have finished their set-up.
    bool ControlsReady(int maxFrames = 120) {
        for (int i = 0; i < maxFrames; ++i) {
            if (drag() && drag()->isInit && zoom() && zoom()->isInit) return true;
            Frame();
        }
        return false;
    }

    // The game's "Level 01", started, with the camera at a known view.
    void StartLevel01(Vec2 position = {0, 0}, float size = 10) {
        StartDataManager();
        ASSERT_TRUE(world.LoadSceneNow("Level 01"));
        ASSERT_TRUE(StartLevel());
        ASSERT_TRUE(ControlsReady());
        ASSERT_NE(camera(), nullptr);
        camera()->transform().SetPosition(position);
        camera()->orthographicSize = size;
    }

    // A test level of the given map size with a camera and the level's camera controls.
    void StartCameraLevel(const std::string& name, Vec2 mapSize, Vec2 position, float size,
                          const std::vector<TestRoad>& roads = {LongGroundRoad()}) {
        StartDataManager();
        LoadTestLevel(name, roads, WaveFile(""), "", [mapSize, position, size](DataLevel& data, EngineLevel& engine) {
            data.MapSize = mapSize;
            data.CameraDefaultPosition = position;
            data.CameraDefaultSize = size;
            GameObject* cameraObject = GameObject::Create("Main Camera");
            cameraObject->SetTag("MainCamera");
            engine.CameraMain = cameraObject->AddComponent<Camera>();
            BuildLevelCamera(engine);
        });
        ASSERT_TRUE(StartLevel());
        ASSERT_TRUE(ControlsReady());
    }

    Vec2 CameraPosition() const { return camera()->transform().position(); }
};

inline void ExpectNearVec(Vec2 actual, Vec2 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}
