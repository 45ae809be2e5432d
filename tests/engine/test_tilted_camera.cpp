// Rotations out of the map's plane and the perspective camera: quaternions turn in the stated
// order, a tilted transform foreshortens its points and those of its children and finds them
// back, a flat one keeps the 2D way, and a perspective camera sees the map's plane as an
// orthographic one of the matching size does, in perspective when tilted, and draws it so.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/RenderSystem.h"

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

struct TiltAndPerspective : ::testing::Test {
    World world;
    WorldScope scope{world};
};

}  // namespace

TEST(Quaternion, TurnsAboutItsAxisAndEulerTurnsAboutZThenXThenY) {
    ExpectNear(Quaternion::AngleAxis(90, {0, 0, 1}) * Vec3{1, 0, 0}, {0, 1, 0});
    ExpectNear(Quaternion::AngleAxis(90, {1, 0, 0}) * Vec3{0, 1, 0}, {0, 0, 1});
    ExpectNear(Quaternion::AngleAxis(90, {0, 1, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
    const Vec3 v{0.3f, -1.2f, 2};
    const Vec3 stepwise =
        Quaternion::AngleAxis(-40, {0, 1, 0}) * (Quaternion::AngleAxis(25, {1, 0, 0}) * (Quaternion::AngleAxis(70, {0, 0, 1}) * v));
    ExpectNear(Quaternion::Euler(25, -40, 70) * v, stepwise);
    // The product turns by the right-hand one first; the inverse undoes it.
    const Quaternion a = Quaternion::AngleAxis(30, {1, 0, 0}), b = Quaternion::AngleAxis(50, {0, 1, 0});
    ExpectNear((a * b) * v, a * (b * v));
    ExpectNear(a.Inverse() * (a * v), v);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Identity()), 30, 1e-3f);
}

TEST_F(TiltAndPerspective, AFlatRotationIsTheAngleAndKeepsTheTwoDimensionalWay) {
    GameObject* o = GameObject::Create("flat");
    o->transform().SetLocalRotation(Quaternion::AngleAxis(30, {0, 0, 1}));
    EXPECT_NEAR(o->transform().localAngle(), 30, 1e-4f);
    EXPECT_FALSE(o->transform().isTiltedInChain());
    o->transform().SetLocalAngle(-75);
    EXPECT_NEAR(Quaternion::Angle(o->transform().localRotation(), Quaternion::AngleAxis(-75, {0, 0, 1})), 0, 1e-3f);
}

TEST_F(TiltAndPerspective, ATiltForeshortensTheObjectAndItsChildrenAndPointsAreFoundBack) {
    GameObject* parent = GameObject::Create("tilted");
    Transform& t = parent->transform();
    t.SetPosition({2, 1});
    t.SetLocalAngle(90);
    GameObject* child = GameObject::Create("child", &t);
    child->transform().SetLocalPosition({2, 0});
    ExpectNear(child->transform().position(), {2, 3});

    // 60 degrees about y first, then the quarter turn about z: the local x axis shows at half its length.
    const Quaternion q = Quaternion::AngleAxis(90, {0, 0, 1}) * Quaternion::AngleAxis(60, {0, 1, 0});
    t.SetLocalRotation(q);
    EXPECT_TRUE(t.isTiltedInChain());
    EXPECT_TRUE(child->transform().isTiltedInChain()) << "the child is seen through its parent's tilt";
    EXPECT_NEAR(t.localAngle(), 90, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(t.localRotation(), q), 0, 1e-2f);
    ExpectNear(t.TransformPoint({2, 0}), {2, 2});
    ExpectNear(child->transform().position(), {2, 2});
    // The local y axis is not tilted.
    ExpectNear(t.TransformPoint({0, 1}), {1, 1});
    ExpectNear(t.TransformPoint3D({2, 0, 0}), {2, 2, -std::sqrt(3.f)});
    for (Vec2 p : {Vec2{0.5f, -1}, Vec2{-3, 2}, Vec2{7, 7}}) ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p);

    // A child placed by world position under the tilt lands there.
    child->transform().SetPosition({2.5f, 0});
    ExpectNear(child->transform().position(), {2.5f, 0});
    // A child moved out from under the tilt is flat again; untilted, the parent is too.
    child->transform().SetParent(nullptr);
    EXPECT_FALSE(child->transform().isTiltedInChain());
    GameObject* late = GameObject::Create("late", &t);
    EXPECT_TRUE(late->transform().isTiltedInChain());
    t.SetLocalRotation(Quaternion::AngleAxis(10, {0, 0, 1}));
    EXPECT_FALSE(t.isTiltedInChain());
    EXPECT_FALSE(late->transform().isTiltedInChain());
    EXPECT_NEAR(t.localAngle(), 10, 1e-3f);
}

TEST_F(TiltAndPerspective, DepthAndWorldRotationGoThroughTheParents) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetLocalPosition3D({1, 2, -5});
    parent->transform().SetLocalRotation(Quaternion::AngleAxis(90, {1, 0, 0}));
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->transform().SetLocalPosition3D({0, 1, 0});
    ExpectNear(child->transform().position3D(), {1, 2, -4});
    child->transform().SetPosition3D({3, 3, 3});
    ExpectNear(child->transform().position3D(), {3, 3, 3});
    child->transform().SetRotation(Quaternion::AngleAxis(20, {0, 1, 0}));
    EXPECT_NEAR(Quaternion::Angle(child->transform().rotation(), Quaternion::AngleAxis(20, {0, 1, 0})), 0, 1e-2f);
    ExpectNear(Quaternion::Identity() * Vec3{0, 0, 1}, {0, 0, 1});
    ExpectNear(parent->transform().forward(), {0, -1, 0});
}

TEST_F(TiltAndPerspective, APerspectiveCameraStraightAtTheMapSeesItAsTheMatchingOrthographicOne) {
    GameObject* o = GameObject::Create("perspective");
    auto* camera = o->AddComponent<Camera>();
    camera->SetViewport(1280, 720);
    camera->orthographic = false;
    camera->fieldOfView = 90;
    o->transform().SetLocalPosition3D({3, -2, -10});
    Camera2D ortho;
    ortho.position = {3, -2};
    ortho.size = 10;  // 10 units away with a 90 degree opening: 10 units above and below
    ortho.SetViewport(1280, 720);
    for (Vec2 p : {Vec2{3, -2}, Vec2{13, -2}, Vec2{-4, 5}, Vec2{20, 20}}) {
        ExpectNear(camera->WorldToScreenPoint(p), ortho.WorldToScreen(p));
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p);
    }
    EXPECT_NEAR(camera->PixelsPerUnit(), ortho.PixelsPerUnit(), 1e-3f);
    Rect visible = camera->VisibleWorldRect(), expected = ortho.VisibleRect();
    EXPECT_NEAR(visible.x, expected.x, 1e-3f);
    EXPECT_NEAR(visible.width, expected.width, 1e-3f);
}

TEST_F(TiltAndPerspective, ATiltedPerspectiveCameraShowsTheFarSideSmallerAndFindsPointsBack) {
    GameObject* o = GameObject::Create("perspective");
    auto* camera = o->AddComponent<Camera>();
    camera->SetViewport(1280, 720);
    camera->orthographic = false;
    camera->fieldOfView = 60;
    o->transform().SetLocalPosition3D({0, -10, -10});
    // Looking 45 degrees up the map.
    o->transform().SetLocalRotation(Quaternion::AngleAxis(-45, {1, 0, 0}));
    const Vec2 centre = camera->WorldToScreenPoint({0, 0});
    ExpectNear(centre, {640, 360}, 1e-2f);
    auto width = [&](float y) { return camera->WorldToScreenPoint({1, y}).x - camera->WorldToScreenPoint({-1, y}).x; };
    EXPECT_GT(width(-3), width(0));
    EXPECT_GT(width(0), width(3));
    EXPECT_LT(camera->WorldToScreenPoint({0, 3}).y, centre.y) << "up the map is up the screen";
    for (Vec2 p : {Vec2{0, 0}, Vec2{2, 3}, Vec2{-4, -2}})
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p);
    const Rect visible = camera->VisibleWorldRect();
    EXPECT_LT(visible.y, -5);
    EXPECT_GT(visible.y + visible.height, 5);

    // Tilted until the top of the screen shows the sky: the plane has no far end.
    o->transform().SetLocalRotation(Quaternion::AngleAxis(-75, {1, 0, 0}));
    EXPECT_GT(camera->VisibleWorldRect().height, 1e8f);
    // Turned away from the map: none of it is in view.
    o->transform().SetLocalRotation(Quaternion::AngleAxis(180, {1, 0, 0}));
    const Rect none = camera->VisibleWorldRect();
    EXPECT_FALSE(none.x < 100 && none.x + none.width > -100) << none.x;
}

TEST_F(TiltAndPerspective, APerspectiveCameraDrawsASquareOnTheMapAsATrapezoid) {
    auto device = RenderDevice::CreateOffscreen(200, 100);
    RenderSystem system{world, *device};
    GameObject* c = GameObject::Create("Main Camera");
    c->SetTag("MainCamera");
    auto* camera = c->AddComponent<Camera>();
    camera->backgroundColor = Color::Black();
    camera->orthographic = false;
    camera->fieldOfView = 60;
    c->transform().SetLocalPosition3D({0, -6, -6});
    c->transform().SetLocalRotation(Quaternion::AngleAxis(-45, {1, 0, 0}));
    auto* mesh = GameObject::Create("square")->AddComponent<MeshRenderer>();
    mesh->SetPolygon({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
    mesh->color = Color{0, 1, 0};
    system.DrawFrame();
    const Image frame = device->ReadLastFrame();
    auto greenRun = [&](float worldY) {
        const int y = int(camera->WorldToScreenPoint({0, worldY}).y);
        int run = 0;
        for (int x = 0; x < frame.Width(); ++x) run += frame.Get(x, y).g > 200 ? 1 : 0;
        return run;
    };
    const int near = greenRun(-1.5f), far = greenRun(1.5f);
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
    EXPECT_GT(near, far + 5) << "the near edge is wider on the screen";
    const Vec2 corner = camera->WorldToScreenPoint({2, -2});
    EXPECT_GT(frame.Get(int(corner.x) - 2, int(corner.y) - 2).g, 200);
    EXPECT_LT(frame.Get(int(corner.x) + 3, int(corner.y) - 2).g, 50);
}
