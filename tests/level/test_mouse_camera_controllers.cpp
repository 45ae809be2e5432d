// The spare camera controllers that no level uses: MouseRts moves a perspective camera over the
// map by keys, screen edges, a middle-button drag and the wheel (which also tilts it near the
// ground), never past its area or height range; CameraEffectMouse tilts its object toward the
// pointer, easing there.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/scene/Camera.h"
#include "level/CameraEffectMouse.h"
#include "level/MouseRts.h"

namespace {

struct MouseCameraTest : ::testing::Test {
    World world;
    WorldScope scope{world};
    InputState input;
    Vec2 mouse{640, 360};
    float wheel = 0;
    void SetUp() override {
        input.SetScreenSize(1280, 720);
        Input::SetState(&input);
        world.AddFrameStartHook([this] {
            input.BeginFrame(0.02f);
            input.MouseMove(mouse);
            if (wheel != 0) input.AddWheel({0, wheel});
        });
    }
    void TearDown() override { Input::SetState(nullptr); }

    // A perspective camera `height` above the map, looking at it `pan` degrees from the map's plane.
    MouseRts* RtsCamera(Vec2 at, float height, float pan) {
        GameObject* o = GameObject::Create("Camera");
        auto* camera = o->AddComponent<Camera>();
        camera->orthographic = false;
        o->transform().SetLocalPosition3D({at.x, at.y, -height});
        o->transform().SetLocalRotation(Quaternion::AngleAxis(-(90 - pan), {1, 0, 0}));
        return o->AddComponent<MouseRts>();
    }
    Vec3 Position(MouseRts* rts) { return rts->transform().position3D(); }
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(MouseCameraTest, MouseRtsMovesOverTheMapByKeysEdgesAndAMiddleButtonDrag) {
    MouseRts* rts = RtsCamera({0, 0}, 60, 60);
    EXPECT_NEAR(rts->PanAngle(), 60, 1e-3f);
    // The keys' axes: a unit a frame.
    input.KeyDown(KeyCode::RightArrow);
    input.KeyDown(KeyCode::W);
    world.StepFrames(3, 0.02);
    ExpectNear(Position(rts), {3, 3, -60});
    input.KeyUp(KeyCode::RightArrow);
    input.KeyUp(KeyCode::W);

    // The pointer at an edge: ScrollSpeed a second, here 0.5 a frame of 0.02 s.
    struct Edge {
        Vec2 pointer;
        Vec3 step;
    };
    for (const Edge& e : {Edge{{5, 360}, {-0.5f, 0, 0}}, Edge{{1270, 360}, {0.5f, 0, 0}}, Edge{{640, 5}, {0, 0.5f, 0}},
                          Edge{{640, 715}, {0, -0.5f, 0}}, Edge{{2, 2}, {-0.5f, 0.5f, 0}}}) {
        SCOPED_TRACE(testing::Message() << e.pointer.x << "," << e.pointer.y);
        mouse = e.pointer;
        world.Step(0.02);
        const Vec3 before = Position(rts);
        world.Step(0.02);
        ExpectNear(Position(rts) - before, e.step);
    }

    // Held middle button: the map follows the pointer (a tenth of a pixel times DragSpeed a second)
    // and the edges do not scroll.
    mouse = {640, 360};
    world.Step(0.02);
    input.MouseButtonDown(2);
    world.Step(0.02);
    Vec3 before = Position(rts);
    mouse = {740, 410};  // right and down on the screen
    world.Step(0.02);
    ExpectNear(Position(rts) - before, {-20, 10, 0});
    // A drag that would carry the camera past its area moves it only on the other axis, and
    // with the button held the pointer at the screen's corner scrolls nothing.
    before = Position(rts);
    mouse = {3, 410};
    world.Step(0.02);
    EXPECT_NEAR(Position(rts).x, before.x, 1e-4f) << "past +LevelArea: dropped";
    const Vec3 held = Position(rts);
    world.Step(0.02);
    ExpectNear(Position(rts), held);
    input.MouseButtonUp(2);
    world.Step(0.02);
    EXPECT_NEAR(Position(rts).x, held.x - 0.5f, 1e-4f) << "released, the edge scrolls again";
}

TEST_F(MouseCameraTest, MouseRtsZoomsWithTheWheelTiltingNearTheGroundAndStaysInsideItsRanges) {
    MouseRts* rts = RtsCamera({0, 0}, 60, 60);
    // One notch in: 0.1 × 25 × 0.02 zoom, 25 times that lower; high up the tilt stays.
    wheel = 1;
    world.Step(0.02);
    EXPECT_NEAR(-Position(rts).z, 60 - 1.25f, 1e-4f);
    EXPECT_NEAR(rts->PanAngle(), 60, 1e-3f);
    // Near the ground zooming in tilts toward the horizon by PanSpeed × the zoom.
    rts->transform().SetLocalPosition3D({0, 0, -40});
    world.Step(0.02);
    EXPECT_NEAR(rts->PanAngle(), 60 - 0.05f * 50, 1e-3f);
    // Zooming out raises the view wherever the camera is.
    rts->transform().SetLocalPosition3D({0, 0, -90});
    wheel = -1;
    world.Step(0.02);
    EXPECT_NEAR(rts->PanAngle(), 57.5f + 2.5f, 1e-3f);
    EXPECT_NEAR(-Position(rts).z, 91.25f, 1e-4f);
    // The tilt stays within PanAngleMin..PanAngleMax.
    wheel = -20;
    world.StepFrames(10, 0.02);
    EXPECT_NEAR(rts->PanAngle(), 80, 1e-3f);
    rts->transform().SetLocalPosition3D({0, 0, -30});
    wheel = 20;
    world.StepFrames(10, 0.02);
    EXPECT_NEAR(rts->PanAngle(), 25, 1e-3f);
    wheel = 0;

    // A move past the area or the height range is dropped on that axis only.
    rts->transform().SetLocalPosition3D({99.8f, -99.8f, -20.5f});
    input.KeyDown(KeyCode::D);
    input.KeyDown(KeyCode::S);
    wheel = 1;
    world.Step(0.02);
    ExpectNear(Position(rts), {99.8f, -99.8f, -20.5f});
    input.KeyUp(KeyCode::D);
    wheel = -1;
    world.Step(0.02);
    ExpectNear(Position(rts), {99.8f, -99.8f, -21.75f});
}

TEST_F(MouseCameraTest, CameraEffectMouseTiltsItsObjectTowardThePointerEasingThere) {
    GameObject* o = GameObject::Create("Tilted");
    o->transform().SetLocalAngle(30);
    auto* effect = o->AddComponent<CameraEffectMouse>();
    const Quaternion start = Quaternion::AngleAxis(30, {0, 0, 1});
    struct Case {
        Vec2 pointer;
        Vec2 offset;
    };
    for (const Case& c : {Case{{1280, 360}, {1, 0}}, Case{{0, 0}, {-1, 1}}, Case{{3000, 720}, {1, -1}}, Case{{640, 540}, {0, -0.5f}}}) {
        SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
        mouse = c.pointer;
        const Vec2 from = effect->mRot;
        world.Step(0.02);
        // A fifth of a second's worth of easing a frame: a tenth of the way at 0.02 s.
        EXPECT_NEAR(effect->mRot.x, from.x + (c.offset.x - from.x) * 0.1f, 1e-4f);
        EXPECT_NEAR(effect->mRot.y, from.y + (c.offset.y - from.y) * 0.1f, 1e-4f);
        world.StepFrames(300, 0.02);
        EXPECT_NEAR(effect->mRot.x, c.offset.x, 1e-3f);
        EXPECT_NEAR(effect->mRot.y, c.offset.y, 1e-3f);
        const Quaternion expected = start * Quaternion::Euler(-c.offset.y * 3, c.offset.x * 5, 0);
        EXPECT_LT(Quaternion::Angle(o->transform().localRotation(), expected), 0.02f);
    }
    // Tilted 5 degrees about its own y axis, its x axis shows a little shorter.
    mouse = {1280, 360};
    world.StepFrames(300, 0.02);
    EXPECT_TRUE(o->transform().isTiltedInChain());
    EXPECT_NEAR(o->transform().TransformPoint({1, 0}).Length(), std::cos(5 * 3.14159265f / 180), 1e-3f);
    EXPECT_NEAR(o->transform().TransformPoint({0, 1}).Length(), 1, 1e-3f);
}
