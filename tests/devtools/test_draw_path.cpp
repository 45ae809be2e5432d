// The debug path drawer: the spline through its 42-point table, and the spline code on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "devtools/DrawPath.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/scene/LineRenderer.h"

TEST(DrawPath, ThePointTableBecomesASplineOf1026VerticesDrawnAs1025Lines) {
    World world;
    WorldScope scope(world);
    world.BeginBuild();
    auto* drawer = GameObject::Create("DrawPath")->AddComponent<DrawPath>();
    world.EndBuild();
    world.StepFrames(1);

    EXPECT_EQ(drawer->coeffCoord, 320);
    ASSERT_EQ(drawer->inputPoints.size(), 42u);
    EXPECT_FLOAT_EQ(drawer->inputPoints[0].x, 1.44375f);
    EXPECT_FLOAT_EQ(drawer->inputPoints[0].y, 5.1125f);
    EXPECT_FLOAT_EQ(drawer->inputPoints[0].z, -2);
    ASSERT_EQ(drawer->controlPoints.size(), 1026u);
    // Every 25th vertex is a point of the table itself, the ends included, all at depth 0.
    for (int s = 0; s < 42; ++s) {
        SCOPED_TRACE(s);
        const Vec3& v = drawer->controlPoints[static_cast<size_t>(25 * s)];
        EXPECT_EQ(v.x, drawer->inputPoints[static_cast<size_t>(s)].x);
        EXPECT_EQ(v.y, drawer->inputPoints[static_cast<size_t>(s)].y);
    }
    EXPECT_FLOAT_EQ(drawer->controlPoints.back().x, 2 * 164 / 320.f);
    EXPECT_FLOAT_EQ(drawer->controlPoints.back().y, (1536 - 2 * 810) / 320.f);
    for (const Vec3& v : drawer->controlPoints) ASSERT_EQ(v.z, 0);

    // The frame's lines: a line renderer through every vertex, each joined to the next.
    auto* line = drawer->GetComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positionCount(), 1026);
    EXPECT_EQ(line->GetPosition(0), (Vec2{1.44375f, 5.1125f}));
    EXPECT_EQ(line->GetPosition(500), (Vec2{drawer->controlPoints[500].x, drawer->controlPoints[500].y}));
    EXPECT_TRUE(line->useWorldSpace);
}

TEST(DrawPath, TheSplineFollowsTheUniformCatmullRomCurve) {
    // Four evenly spaced points on a line: the curve of the middle span is the line itself, run
    // at an even pace (the uniform curve reproduces straight lines).
    std::vector<Vec3> line{{0, 0, -2}, {1, 0.5f, -2}, {2, 1, -2}, {3, 1.5f, -2}};
    std::vector<Vec3> vertices;
    ASSERT_TRUE(DrawPath::genCatmullRomSplines(line, 4, 25, vertices));
    ASSERT_EQ(vertices.size(), 76u);
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(vertices[static_cast<size_t>(25 + k)].x, 1 + k / 25.0, 1e-5);
        EXPECT_NEAR(vertices[static_cast<size_t>(25 + k)].y, 0.5 + k / 50.0, 1e-5);
    }
    // A bend: the curve passes through the middle point and bulges outside the corner.
    std::vector<Vec3> bend{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    ASSERT_TRUE(DrawPath::genCatmullRomSplines(bend, 3, 10, vertices));
    ASSERT_EQ(vertices.size(), 21u);
    EXPECT_EQ(vertices[10].x, 1);
    EXPECT_EQ(vertices[10].y, 0);
    EXPECT_GT(vertices[15].x, 1);
}

TEST(DrawPath, TheEndsAreReadByClampingAndFewerThanTwoPointsAreRefused) {
    // Two points: the first span's outer control points are the ends themselves, so the curve
    // stays on the segment between them.
    std::vector<Vec3> two{{0, 0, 0}, {2, 0, 0}};
    std::vector<Vec3> vertices;
    ASSERT_TRUE(DrawPath::genCatmullRomSplines(two, 2, 25, vertices));
    ASSERT_EQ(vertices.size(), 26u);
    for (size_t i = 1; i < vertices.size(); ++i) {
        EXPECT_EQ(vertices[i].y, 0);
        EXPECT_GT(vertices[i].x, vertices[i - 1].x);
    }
    EXPECT_EQ(vertices.back().x, 2);

    Log::SetQuiet(true);
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        int num, segments;
    };
    for (const Case& c : {Case{"one point", {{1, 1, 0}}, 1, 25}, Case{"no point", {}, 0, 25},
                          Case{"more points named than given", {{0, 0, 0}, {1, 0, 0}}, 3, 25},
                          Case{"no segment", {{0, 0, 0}, {1, 0, 0}}, 2, 0}}) {
        SCOPED_TRACE(c.what);
        const int errors = Log::ErrorCount();
        vertices = {{9, 9, 9}};
        EXPECT_FALSE(DrawPath::genCatmullRomSplines(c.points, c.num, c.segments, vertices));
        EXPECT_TRUE(vertices.empty());
        EXPECT_EQ(Log::ErrorCount(), errors + 1);
    }
    Log::SetQuiet(false);
}
