/*
 * Runs two small camera components inside a real World, one sizing an orthographic camera to its
 * viewport and one moving an object with the mouse. The fixture puts its own InputState behind the
 * static Input and begins an input frame at the start of each world step. The tests therefore
 * change input between steps and read the result after the next one.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/scene/Camera.h"
#include "level/MoveCamera.h"
#include "level/Ortho2dCamera.h"

namespace {

struct CameraHelperTest : ::testing::Test {
    World world;
    WorldScope scope{world};
    InputState input;
    Vec2 pendingMouse{};
    void SetUp() override {
        input.SetScreenSize(1280, 720);
        Input::SetState(&input);
        world.AddFrameStartHook([this] { input.BeginFrame(0.02f); });
    }
    // This runs before the fixture's members are destroyed, so Input is not left pointing at a
    // dead InputState.
    void TearDown() override { Input::SetState(nullptr); }
};

}  // namespace

TEST_F(CameraHelperTest, Ortho2dCameraGivesAUnitAPixel) {
    struct Case {
        bool uniform, autoSet;
        float atStart, afterResize;
    };
    // Half the 720 pixel height gives 360 at the start. A resize is followed only with
    // autoSetUniform, and without uniform the size stays at 5 even when autoSetUniform is on.
    for (Case c : {Case{true, false, 360, 360}, Case{true, true, 360, 250}, Case{false, true, 5, 5}}) {
        SCOPED_TRACE(testing::Message() << c.uniform << c.autoSet);
        world.BeginBuild();
        GameObject* o = GameObject::Create("Camera");
        auto* camera = o->AddComponent<Camera>();
        camera->orthographicSize = 5;
        auto* ortho = o->AddComponent<Ortho2dCamera>();
        ortho->uniform = c.uniform;
        ortho->autoSetUniform = c.autoSet;
        world.EndBuild();
        EXPECT_FLOAT_EQ(camera->orthographicSize, c.atStart);
        camera->SetViewport(800, 501);  // half of 501 in whole numbers: 250
        world.Step(0.02);
        EXPECT_FLOAT_EQ(camera->orthographicSize, c.afterResize);
        GameObject::Destroy(o);
        world.Step(0.02);
    }
}

TEST_F(CameraHelperTest, MoveCameraCreepsAlongTheMouseWhileTheButtonIsHeld) {
    auto* mover = GameObject::Create("Mover")->AddComponent<MoveCamera>();
    pendingMouse = {100, 100};
    world.AddFrameStartHook([this] { input.MouseMove(pendingMouse); });
    world.Step(0.02);
    input.MouseButtonDown(0);
    world.Step(0.02);  // the first step of a press only notes the mouse
    EXPECT_EQ(mover->transform().position(), Vec2(0, 0));
    pendingMouse = {130, 60};  // right and up on the screen (y runs down)
    world.Step(0.02);
    Vec2 p = mover->transform().position();
    // The mouse went 30 right and 40 up, a distance of 50, so the direction is (0.6, 0.8). The
    // step is Velosity long however far the mouse moved.
    EXPECT_NEAR(p.x, 0.6f * mover->Velosity, 1e-9f);
    EXPECT_NEAR(p.y, 0.8f * mover->Velosity, 1e-9f);
    input.MouseButtonUp(0);
    pendingMouse = {500, 500};
    world.StepFrames(60, 0.02);
    EXPECT_EQ(mover->transform().position(), p) << "released: no more moves";
    EXPECT_EQ(mover->FrameCount, 1);
}
