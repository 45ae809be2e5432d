/*
 * Checks how a Camera component converts between world units and pixels, where its pixel size
 * comes from, and which camera counts as the main one. The conversion combines the position of the
 * object's transform, orthographicSize and the pixel size. Each test sets up a World and a
 * WorldScope before it creates objects, because objects are created in, and Camera::main()
 * searches, the current world.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"

namespace {

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST(Camera, TurnsWorldPointsIntoScreenPointsThroughItsTransform) {
    World world;
    WorldScope scope(world);
    GameObject* o = GameObject::Create("Main Camera");
    Camera* camera = o->AddComponent<Camera>();
    camera->SetViewport(1280, 720);
    struct Case {
        Vec2 cameraAt;
        float size;
        Vec2 world;
        Vec2 screen;
    };
    // Size 5 on 720 rows: 72 pixels a unit; y runs down the screen.
    for (const Case& c : {Case{{0, 0}, 5, {0, 0}, {640, 360}}, Case{{0, 0}, 5, {1, 1}, {712, 288}},
                          Case{{0, 0}, 5, {-8.8889f, -5}, {0, 720}}, Case{{3, -2}, 5, {3, -2}, {640, 360}},
                          Case{{3, -2}, 5, {4, -2}, {712, 360}}, Case{{0, 0}, 10, {1, 1}, {676, 324}},
                          Case{{10, 0}, 2.5f, {10, 2.5f}, {640, 0}}}) {
        SCOPED_TRACE(testing::Message() << "camera at " << c.cameraAt.x << "," << c.cameraAt.y << " size " << c.size
                                        << " world " << c.world.x << "," << c.world.y);
        o->transform().SetPosition(c.cameraAt);
        camera->orthographicSize = c.size;
        // At size 5 the point (1, 1) lies 72 pixels right of and above the centre: (640 + 72, 360
        // - 72) = (712, 288). At size 10 a unit is 36 pixels, giving (676, 324).
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 0.01f);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, 0.001f);
    }
}

TEST(Camera, VisibleRectangleFollowsAspectAndSize) {
    World world;
    WorldScope scope(world);
    GameObject* o = GameObject::Create("Main Camera");
    o->transform().SetPosition({1, 2});
    Camera* camera = o->AddComponent<Camera>();
    camera->orthographicSize = 3;
    camera->SetViewport(800, 400);
    // The size is half the visible height: 3 gives 6 units on 400 rows. The aspect of 2 makes the
    // width 12. x and y are the lower left corner, half of each extent away from the camera at (1,
    // 2).
    Rect r = camera->VisibleWorldRect();
    EXPECT_FLOAT_EQ(camera->aspect(), 2.f);
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 400.f / 6.f);
    EXPECT_FLOAT_EQ(r.x, 1 - 6);
    EXPECT_FLOAT_EQ(r.y, 2 - 3);
    EXPECT_FLOAT_EQ(r.width, 12);
    EXPECT_FLOAT_EQ(r.height, 6);
}

TEST(Camera, FollowsTheInputScreenUntilAViewportIsSet) {
    World world;
    WorldScope scope(world);
    InputState input;
    input.SetScreenSize(400, 300);
    Input::SetState(&input);
    Camera* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    EXPECT_EQ(camera->pixelWidth(), 400);
    EXPECT_EQ(camera->pixelHeight(), 300);
    ExpectNear(camera->WorldToScreenPoint({0, 0}), {200, 150});
    // From here on the camera's own viewport wins over the input's screen size.
    camera->SetViewport(100, 50);
    EXPECT_EQ(camera->pixelWidth(), 100);
    // Detaches the local input state before it goes out of scope, and leaves the next camera
    // without a screen size.
    Input::SetState(nullptr);
    // Without a screen size the default output is assumed.
    Camera* other = GameObject::Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(other->pixelWidth(), 1280);
    EXPECT_EQ(other->pixelHeight(), 720);
}

TEST(Camera, MainIsTheTaggedLiveCameraOfTheCurrentWorld) {
    World world;
    WorldScope scope(world);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = GameObject::Create("First")->AddComponent<Camera>();
    // With no tagged camera, an untagged one serves as main.
    EXPECT_EQ(Camera::main(), first);
    GameObject* tagged = GameObject::Create("Tagged");
    tagged->SetTag("MainCamera");
    Camera* main = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), main);
    // An inactive camera is passed over even if it is tagged.
    tagged->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    {
        // Another world's cameras are not this world's.
        World other;
        WorldScope otherScope(other);
        EXPECT_EQ(Camera::main(), nullptr);
        GameObject::Create("Elsewhere")->AddComponent<Camera>();
    }
    // The inner scope has ended, so the first world is current again.
    EXPECT_EQ(Camera::main(), first);
    GameObject::Destroy(first->gameObject());
    // The destroyed camera is looked for after one step of the world.
    world.Step(1.0 / 60);
    EXPECT_EQ(Camera::main(), nullptr);
    // The tagged object still exists but is inactive, so its camera is not listed.
    EXPECT_EQ(Camera::AllCameras(world).size(), 0u);
}
