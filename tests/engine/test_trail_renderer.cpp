#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/scene/TrailRenderer.h"

namespace {

constexpr double Frame = 1.0 / 60;

// Moves right at a constant speed, each frame.
class Mover : public Component {
public:
    float speed = 3;
    void Update() override { transform().SetPosition(transform().position() + Vec2{speed / 60.f, 0}); }
};

}  // namespace

TEST(TrailRenderer, LaysPointsAsTheObjectMovesAndFadesThemWithAge) {
    World world;
    WorldScope scope(world);
    GameObject* o = GameObject::Create("plane");
    o->AddComponent<Mover>();
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.2f;
    trail->startWidth = 0.4f;
    trail->endWidth = 0;
    trail->startColor = Color(1, 1, 1, 1);
    trail->endColor = Color(1, 1, 1, 0);
    world.StepFrames(60, Frame);  // 3 units travelled

    // 0.5 s at 3 units a second: the trail is 1.5 units long, a point every 0.2 units or so.
    std::vector<PolylinePoint> points;
    trail->BuildPoints(points);
    ASSERT_GE(points.size(), 6u);
    Vec2 head = o->transform().position();
    EXPECT_NEAR(points.back().position.x, head.x, 1e-4f);
    EXPECT_NEAR(head.x - points.front().position.x, 1.5f, 0.06f);
    EXPECT_FLOAT_EQ(points.back().color.a, 1);
    EXPECT_FLOAT_EQ(points.back().width, 0.4f);
    EXPECT_NEAR(points.front().color.a, 0, 1e-3f);
    EXPECT_NEAR(points.front().width, 0, 1e-3f);
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_GT(points[i].color.a, points[i - 1].color.a);  // younger is brighter
        EXPECT_GT(points[i].position.x, points[i - 1].position.x);
    }
    // Every point laid is at least the minimum distance from the one before.
    for (int i = 1; i < trail->positionCount(); ++i)
        EXPECT_GE(trail->GetPosition(i).x - trail->GetPosition(i - 1).x, 0.2f - 1e-4f);
}

TEST(TrailRenderer, StandingStillItFadesAway) {
    World world;
    WorldScope scope(world);
    GameObject* o = GameObject::Create("plane");
    auto* mover = o->AddComponent<Mover>();
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    world.StepFrames(30, Frame);
    EXPECT_GT(trail->positionCount(), 3);
    mover->speed = 0;
    world.StepFrames(40, Frame);
    std::vector<PolylinePoint> points;
    trail->BuildPoints(points);
    EXPECT_TRUE(points.empty());
    EXPECT_LE(trail->positionCount(), 1);
}

TEST(TrailRenderer, ClearForgetsAndEmittingOffLaysNothing) {
    World world;
    WorldScope scope(world);
    GameObject* o = GameObject::Create("plane");
    o->AddComponent<Mover>();
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 2;
    world.StepFrames(30, Frame);
    EXPECT_GT(trail->positionCount(), 3);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    std::vector<PolylinePoint> points;
    trail->BuildPoints(points);
    EXPECT_TRUE(points.empty());

    // Teleported away after a clear: no streak from the old place.
    o->transform().SetPosition({50, 0});
    world.StepFrames(10, Frame);
    EXPECT_GE(trail->GetPosition(0).x, 50);

    trail->emitting = false;
    int laid = trail->positionCount();
    world.StepFrames(30, Frame);
    EXPECT_EQ(trail->positionCount(), laid);
    trail->BuildPoints(points);
    // The points laid stay, but nothing joins them to the object any more.
    ASSERT_FALSE(points.empty());
    EXPECT_LT(points.back().position.x, o->transform().position().x - 1);
}
