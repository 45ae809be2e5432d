/*
 * Table-driven checks of the arithmetic that keeps a level's camera over its map, and of the drag,
 * pinch and wheel input that feeds it. Size is half the view's height and aspect its width over
 * height, so a view is 2 x size high and 2 x size x aspect wide. The functions are called on plain
 * values, with no world or camera built. The zoom tests lean on the same limits as the bounds
 * tests: a target may not pass MaxSize of the map in use.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/input/Touch.h"
#include "level/CameraBounds.h"
#include "level/DragObject.h"
#include "level/DragObjectZoom.h"

namespace {

constexpr float kWide = 16.f / 9.f;
// A height of 23 puts the largest size at 11.5, just above the usual minimum of 10, so both limits
// come within reach of small steps.
const Vec2 kMap{40, 23};

}  // namespace

TEST(CameraBounds, TheViewStaysInsideTheMap) {
    struct Case {
        const char* what;
        Vec2 wanted;
        float size, aspect;
        Vec2 map, position;
        float expectedSize;
    };
    // At size 10 on a 16:9 screen: hw = (40 - 35.56) / 2 = 2.22, hh = (23 - 20) / 2 = 1.5.
    for (const Case& c : {
             // Out of bounds has two outcomes. A view narrower than the map stops at the edge, so
             // x 5 becomes 2.2222, while one that came in too wide goes to the centre: in the last
             // row x 3 lies past 2.75 and gives 0, not 2.75.
             Case{"inside", {1, -0.5f}, 10, kWide, kMap, {1, -0.5f}, 10},
             Case{"right and up", {5, 3}, 10, kWide, kMap, {2.2222f, 1.5f}, 10},
             Case{"left and down", {-5, -3}, 10, kWide, kMap, {-2.2222f, -1.5f}, 10},
             Case{"too high a view is lowered first", {4, 2}, 12, 1.5f, kMap, {2.75f, 0}, 11.5f},
             Case{"as wide as the map", {3, 0}, 10, 2, kMap, {0, 0}, 10},
             Case{"wider than the map: centred", {1.5f, 0}, 11.5f, 2, kMap, {0, 0}, 11.5f},
             Case{"wider than the map: centred from the left", {-2, 0}, 11.5f, 2, kMap, {0, 0}, 11.5f},
             // Wider as it was (15 x 1.5 > 20), narrower once lowered (11.5 x 1.5 < 20): the
             // centring rule of the old width applies against the new hw = 2.75.
             Case{"wide before lowering, inside after", {2, 0}, 15, 1.5f, kMap, {2, 0}, 11.5f},
             Case{"wide before lowering, outside after", {3, 0}, 15, 1.5f, kMap, {0, 0}, 11.5f},
         }) {
        SCOPED_TRACE(c.what);
        CameraBounds::View view = CameraBounds::Limit(c.wanted, c.size, c.aspect, c.map);
        EXPECT_NEAR(view.position.x, c.position.x, 1e-4f);
        EXPECT_NEAR(view.position.y, c.position.y, 1e-4f);
        EXPECT_FLOAT_EQ(view.size, c.expectedSize);
    }
}

// With hw = -3 the lower bound 3 lies above the upper bound -3. Taking the lower bound first and
// the upper last gives -3 for any x: -5 goes to 3, then to -3. The opposite order would give 3.
// Limit centres the same view instead.
TEST(CameraBounds, TheShakeKeepsAViewWiderThanTheMapOffCentre) {
    // Size 11.5 at aspect 2 on a 40-wide map: hw = (40 - 46) / 2 = -3, whatever the wanted x.
    for (float x : {-5.f, 0.f, 2.f, 5.f}) {
        SCOPED_TRACE(x);
        EXPECT_FLOAT_EQ(CameraBounds::LimitShake({x, 0}, 11.5f, 2, kMap).position.x, -3);
        EXPECT_FLOAT_EQ(CameraBounds::Limit({x, 0}, 11.5f, 2, kMap).position.x, 0);
    }
    CameraBounds::View inside = CameraBounds::LimitShake({3, 2}, 10, kWide, kMap);
    EXPECT_NEAR(inside.position.x, 2.2222f, 1e-4f);
    EXPECT_FLOAT_EQ(inside.position.y, 1.5f);
}

TEST(CameraBounds, TheSmallestSizeNeverExceedsTheLargest) {
    struct Case {
        float mapHeight, min, max;
    };
    // The largest size is half the map's height and the smallest is 10 or that half, whichever is
    // less. A height of 16 gives 8 for both, which keeps the range from turning inside out on low
    // maps.
    for (Case c : {Case{30, 10, 15}, Case{23, 10, 11.5f}, Case{20, 10, 10}, Case{16, 8, 8}, Case{6, 3, 3}}) {
        SCOPED_TRACE(c.mapHeight);
        Vec2 map{40, c.mapHeight};
        EXPECT_FLOAT_EQ(CameraBounds::MinSize(map), c.min);
        EXPECT_FLOAT_EQ(CameraBounds::MaxSize(map), c.max);
        EXPECT_LE(CameraBounds::MinSize(map), CameraBounds::MaxSize(map));
    }
}

TEST(CameraBounds, AnUnusableMapSizeFallsBackToTheDefault) {
    struct Case {
        Vec2 size;
        bool valid;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c : {Case{{40, 23}, true}, Case{{0, 23}, false}, Case{{40, -1}, false}, Case{{nan, 23}, false}}) {
        // The flag starts as the opposite of the expected answer, so a call that forgot to set it
        // would fail the row.
        bool valid = !c.valid;
        Vec2 used = CameraBounds::UsableMapSize(c.size, valid);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(used, c.valid ? c.size : Vec2(64, 64));
    }
}

TEST(DragObject, TheDragFactorFollowsTheScreenWidth) {
    struct Case {
        int width;
        float factor;
    };
    // The factor is 800 / width, capped at 1: 800 / 1280 = 0.625, while 320 stays at 1. A width of
    // 0 must give 1 and not a division by zero.
    for (Case c : {Case{320, 1}, Case{800, 1}, Case{1280, 0.625f}, Case{1600, 0.5f}, Case{3200, 0.25f}, Case{0, 1}}) {
        SCOPED_TRACE(c.width);
        EXPECT_FLOAT_EQ(DragObject::DragFactor(c.width), c.factor);
    }
}

TEST(DragObject, ATouchDeltaIsScaledToTheFrameTime) {
    Touch touch;
    touch.deltaPosition = {10, -4};
    touch.deltaTime = 0;
    EXPECT_EQ(DragObject::FixTouchDelta(touch), Vec2(10, -4)) << "no touch time: unscaled";
}

TEST(DragObjectZoom, ThePinchTargetKeepsToTheSizeRange) {
    struct Case {
        const char* what;
        float sizeFirst, distanceFirst, distance, aspect;
        Vec2 map;
        bool maxScale;
        float target;
    };
    // The raw target is sizeFirst x distanceFirst / distance: 10 x 100 / 400 = 2.5, raised to 10.
    // Without maxScale the map's width also limits it, at 20 / aspect, or 11.25 on 16:9. At aspect
    // 3 that limit is 6.67, below the minimum, and the minimum wins.
    for (const Case& c : {
             Case{"fingers apart: in, down to 10", 10, 100, 400, kWide, kMap, false, 10},
             Case{"a small step in", 11, 200, 210, kWide, kMap, false, 11 * 200 / 210.f},
             Case{"fingers together: out, as wide as the map", 10, 200, 100, kWide, kMap, false, 20 / kWide},
             Case{"out with the wider view allowed: half the map's height", 10, 200, 100, kWide, kMap, true, 11.5f},
             Case{"a very wide screen: the minimum wins over the width", 10, 100, 100, 3, kMap, false, 10},
             Case{"a low map: half its height, not 10", 8, 100, 400, kWide, {40, 16}, false, 8},
             Case{"a low map, out: half its height", 8, 200, 100, kWide, {40, 16}, false, 8},
         }) {
        SCOPED_TRACE(c.what);
        float target =
            DragObjectZoom::PinchTarget(c.sizeFirst, c.distanceFirst, c.distance, c.aspect, c.map, c.maxScale);
        EXPECT_NEAR(target, c.target, 1e-4f);
        EXPECT_LE(target, CameraBounds::MaxSize(c.map) + 1e-5f);
    }
}

TEST(DragObjectZoom, TheWheelTargetKeepsToTheSizeRangeAndItsOffsetWidth) {
    struct Case {
        const char* what;
        float size, scroll, aspect;
        Vec2 map;
        bool maxScale;
        float target, halfWidth;
    };
    // A scroll of 0.1 changes the size by 1. The half width is taken after the height limit but
    // before the other two: 0.3 in from 11 gives 8, so the half width uses 8 while the size stops
    // at 10; 0.1 out gives 12, cut to 11.5 for the half width, and then 11.25 for the size.
    for (const Case& c : {
             Case{"one notch in", 11, 0.1f, kWide, kMap, false, 10, 10 * kWide},
             Case{"three notches in stop at 10", 11, 0.3f, kWide, kMap, false, 10, 8 * kWide},
             Case{"out to half the map's height, then as wide as the map", 11, -0.1f, kWide, kMap, false,
                  20 / kWide, 11.5f * kWide},
             Case{"out with the wider view allowed", 11, -0.1f, kWide, kMap, true, 11.5f, 11.5f * kWide},
             Case{"in on a low map stays at half its height", 8, 0.1f, kWide, {40, 16}, false, 8, 7 * kWide},
         }) {
        SCOPED_TRACE(c.what);
        DragObjectZoom::WheelTarget t = DragObjectZoom::ScrollTarget(c.size, c.scroll, c.aspect, c.map, c.maxScale);
        EXPECT_NEAR(t.size, c.target, 1e-4f);
        EXPECT_NEAR(t.halfWidth, c.halfWidth, 1e-4f);
    }
}
