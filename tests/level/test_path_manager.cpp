// The waypoint path and the unit that runs along it by itself: the roads' curve over the path's
// points, the move by frame time and the heading.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/PathLevel.h"
#include "level/PathManager.h"
#include "level/UnitEnemyMove.h"

namespace {

struct PathManagerTest : ::testing::Test {
    World world;
    WorldScope scope{world};
    PathManager* path = nullptr;

    void SetUp() override {
        path = GameObject::Create("Path")->AddComponent<PathManager>();
        path->pointsEqual = {{0, -1}, {0, 0}, {0, 10}, {10, 10}, {10, 11}};
    }
};

TEST_F(PathManagerTest, ThePathsCurveIsTheRoadsCurveOverItsPoints) {
    for (float t : {0.f, 0.25f, 0.5f, 0.99f, 1.f}) {
        SCOPED_TRACE(t);
        Vec2 p = path->GetPointEqual(t);
        Vec2 q = PathLevel::CatmullRomPoint(path->pointsEqual, t);
        EXPECT_FLOAT_EQ(p.x, q.x);
        EXPECT_FLOAT_EQ(p.y, q.y);
    }
    EXPECT_NEAR(path->GetPointEqual(0).y, 0, 1e-5f) << "from the second point";
    EXPECT_NEAR(path->GetPointEqual(1).x, 10, 1e-5f) << "to the one before the last";
    path->pointsEqual.resize(3);
    EXPECT_EQ(path->GetPointEqual(0.5f).x, 0) << "too few points: the origin";
}

TEST_F(PathManagerTest, TheUnitRunsItsShareOfThePathByFrameTimeAndFacesItsWay) {
    auto* unit = GameObject::Create("Unit")->AddComponent<UnitEnemyMove>();
    unit->pathManager = path;
    world.Step(0);
    EXPECT_NEAR(unit->transform().position().y, 0, 1e-5f) << "placed at its start";
    // 4 / 100 of the path a second at the default speed: a quarter second moves it 1 %.
    unit->Step(0.25f);
    EXPECT_NEAR(unit->positionPath, 0.01f, 1e-6f);
    Vec2 at = unit->transform().position();
    EXPECT_NEAR(at.x, path->GetPointEqual(0.01f).x, 1e-5f);
    EXPECT_NEAR(at.y, path->GetPointEqual(0.01f).y, 1e-5f);
    // Going up the screen: 180 + (f - pi/2) degrees with f close to -pi/2, so close to 0.
    EXPECT_NEAR(unit->transform().angle(), 0, 1);
    unit->delayFactorCurrent = 0.5f;
    unit->Step(1);
    EXPECT_NEAR(unit->positionPath, 0.03f, 1e-6f) << "slowed by its delay factor";
    unit->Step(100);
    EXPECT_EQ(unit->positionPath, 1) << "it stops at the path's end";

    struct Case {
        Vec2 d;
        float expected;  // radians: the heading less a quarter turn
    };
    const float pi = 3.14159265f;
    for (Case c : {Case{{1, 0}, pi / 2}, Case{{-1, 0}, -pi / 2}, Case{{0, -1}, 0}, Case{{0, 1}, -pi}}) {
        SCOPED_TRACE(c.d.x);
        EXPECT_NEAR(UnitEnemyMove::GetAngel(c.d), c.expected, 1e-5f);
    }
    EXPECT_EQ(UnitEnemyMove::absf(-2.5f), 2.5f);
}

TEST_F(PathManagerTest, AUnitWithoutAPathSaysSoAndStaysPut) {
    Log::SetQuiet(true);
    auto* unit = GameObject::Create("Unit")->AddComponent<UnitEnemyMove>();
    unit->transform().SetPosition({3, 4});
    world.Step(0.1);
    Log::SetQuiet(false);
    EXPECT_EQ(Log::LastError(), "pathManager == null");
    unit->Step(1);
    EXPECT_EQ(unit->transform().position().x, 3);
    EXPECT_EQ(unit->positionPath, 0);
}

}  // namespace
