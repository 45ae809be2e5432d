/*
 * Checks where UI rectangles land for given anchors, pivots, offsets and parents, and how the
 * canvas turns screen sizes into its own units. Each test builds its own UiWorld, writes layout
 * fields, lets Apply or the canvas's UpdateLayout work out the placement, and only then reads
 * corners or sizes back. Expected rectangles are in canvas units from the centre with y up, while
 * screen rectangles count pixels from the top left with y down.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixtures.h"

namespace {

// The rectangle's corners relative to the canvas centre, as (x, y, width, height).
::Rect CanvasRect(const RectTransform& rt) {
    // Corner 0 serves as the lower left and corner 2 as the upper right, so this holds for
    // rectangles that are not turned. Subtracting 640 and 360, half of 1280 x 720, moves the
    // origin to the centre; at another screen size the result would be off.
    Vec2 c[4];
    rt.GetWorldCorners(c);
    return {c[0].x - 640, c[0].y - 360, c[2].x - c[0].x, c[2].y - c[0].y};
}

void ExpectRect(::Rect actual, ::Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

}  // namespace

TEST(UiRect, AnchorsPivotAndStretchPlaceTheRectangleInItsParent) {
    UiWorld ui;
    // A parent of 400 x 200 in the middle of the canvas: its own units run -200..200, -100..100.
    RectTransform* parent = ui.Rect("Parent", {0, 0}, {400, 200});
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        ::Rect expected;
    };
    // In "top bar" both anchors lie on the parent's top edge at y 100. The position lowers the
    // pivot to 90, and a pivot of y 1 hangs the 30 units below it, from 60 up to 90. In the last
    // case the anchors are 200 apart, so a sizeDelta of 0 still gives a width of 200, centred on x
    // 10.
    const Case cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 40}, {-190, -80, 50, 40}},
        {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 30}, {165, 65, 30, 30}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-190, -90, 380, 180}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30}, {-200, 60, 400, 30}},
        {"pivot at its top-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {0, -50, 100, 50}},
        {"anchors spanning the middle half", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {0, 40},
         {-90, -20, 200, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = ui.Rect(c.what, {}, {}, &parent->transform());
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.sizeDelta;
        // The fields are plain data until this call; the corners would otherwise still be those of
        // the earlier placement.
        rt->Apply();
        ExpectRect(CanvasRect(*rt), c.expected);
        // The canvas pass places it the same way.
        ui.canvas->UpdateLayout();
        ExpectRect(CanvasRect(*rt), c.expected);
    }
}

TEST(UiRect, ChildrenFollowTheirParentsSizeAndScale) {
    UiWorld ui;
    RectTransform* parent = ui.Rect("Parent", {100, 0}, {200, 100});
    RectTransform* child = ui.Rect("Child", {}, {}, &parent->transform());
    // The child takes the parent's whole rectangle, 200 wide around x 100 and so 0 to 200, without
    // a layout pass in between.
    child->Stretch();
    ExpectRect(CanvasRect(*child), {0, -50, 200, 100});

    parent->SetSize({300, 100});
    parent->transform().SetLocalScale({2, 2});
    ui.canvas->UpdateLayout();
    // 300 x 100 units, scaled twice about the parent's pivot at x 100.
    ExpectRect(CanvasRect(*child), {-200, -100, 600, 200});
}

TEST(UiRect, OffsetsAndSizesAreTheSameRectangleSeenTwoWays) {
    UiWorld ui;
    RectTransform* parent = ui.Rect("Parent", {0, 0}, {400, 200});
    RectTransform* rt = ui.Rect("R", {}, {}, &parent->transform());
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // The offsets are measured from the two anchor corners: left -200 + 10 = -190, bottom -100 +
    // 20 = -80, right 200 - 30 = 170, top 100 - 40 = 60. That makes 360 x 140.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    rt->Apply();
    ExpectRect(CanvasRect(*rt), {-190, -80, 360, 140});
    EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));

    // With the anchors still 400 apart, a width of 100 needs a sizeDelta of -300 on that axis. The
    // height must stay at 140.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(rt->size().x, 100);
    EXPECT_FLOAT_EQ(rt->size().y, 140);
}

TEST(UiRect, MovingTheTransformMovesTheAnchoredPosition) {
    UiWorld ui;
    RectTransform* rt = ui.Rect("Strip", {0, 0}, {100, 100});
    // Code that eases a content strip moves its transform, not its anchored position.
    rt->transform().SetLocalPosition(rt->transform().localPosition() + Vec2{-40, 5});
    // The pass has to take the moved transform over into anchoredPosition; placing from the old
    // value would undo the move.
    ui.canvas->UpdateLayout();
    EXPECT_EQ(rt->anchoredPosition, Vec2(-40, 5));
    ExpectRect(CanvasRect(*rt), {-90, -45, 100, 100});
}

TEST(UiRect, ScreenPointsMapIntoTheRectangle) {
    UiWorld ui;
    RectTransform* rt = ui.Rect("R", {100, 50}, {80, 40});
    Vec2 local;
    // The local point is relative to the pivot in the middle of the rectangle: (110, 60) less
    // (100, 50) gives (10, 10).
    ASSERT_TRUE(rt->ScreenPointToLocal(UiWorld::Screen({110, 60}), local));
    EXPECT_NEAR(local.x, 10, 1e-4f);
    EXPECT_NEAR(local.y, 10, 1e-4f);
    // The right edge is at 100 + 40 = 140 and the top at 50 + 20 = 70, so these two points fall
    // just inside and just outside.
    EXPECT_TRUE(rt->ContainsScreenPoint(UiWorld::Screen({139, 69})));
    EXPECT_FALSE(rt->ContainsScreenPoint(UiWorld::Screen({141, 50})));
    ::Rect s = rt->ScreenRect();
    // Left is 640 + 100 - 40 = 700, and the top, counted downwards, is 360 - (50 + 20) = 290.
    EXPECT_NEAR(s.x, 700, 1e-3f);
    EXPECT_NEAR(s.y, 290, 1e-3f);
    EXPECT_NEAR(s.width, 80, 1e-3f);
    EXPECT_NEAR(s.height, 40, 1e-3f);
}

TEST(UiRect, AnchorsCoverAScreenArea) {
    UiWorld ui;
    RectTransform* panel = ui.Rect("Panel", {}, {10, 10});
    // A safe area 88 pixels in from the left of a 2400 x 1080 screen.
    panel->SetAnchorsToScreenArea({88, 0, 2268, 1080}, {2400, 1080});
    EXPECT_NEAR(panel->anchorMin.x, 88.f / 2400, 1e-6f);
    // The third number of the area is a width, not a right edge: 88 + 2268 = 2356.
    EXPECT_NEAR(panel->anchorMax.x, 2356.f / 2400, 1e-6f);
    EXPECT_FLOAT_EQ(panel->anchorMin.y, 0);
    EXPECT_FLOAT_EQ(panel->anchorMax.y, 1);
    // The panel's earlier 10 x 10 must not be added to the anchored span, which is 1280 * 0.945 =
    // 1209.6.
    EXPECT_NEAR(panel->size().x, 1280 * 2268.f / 2400, 1e-3f);
}

TEST(UiCanvas, ScreenCanvasScalesFromTheReferenceResolution) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // A match of 0 follows the width, 1 the height, and values between blend the two ratios as
    // powers: 1920 / 1280 = 1.5 and 720 / 720 = 1 at 0.5 give the square root of 1.5, not the mean
    // 1.25.
    const Case cases[] = {
        {1280, 720, 0, 1},       {2560, 1440, 0, 2}, {2560, 1440, 1, 2},          {1920, 720, 0, 1.5f},
        {1920, 720, 1, 1},       {1920, 720, 0.5f, std::sqrt(1.5f)},           {640, 720, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match));
        UiWorld ui;
        ui.input.SetScreenSize(c.width, c.height);
        ui.canvas->matchWidthOrHeight = c.match;
        ui.canvas->UpdateLayout();
        EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(ui.canvas->canvasSize().x, c.width / c.scale, 1e-2f);
        EXPECT_NEAR(ui.canvas->canvasSize().y, c.height / c.scale, 1e-2f);
        // A rectangle anchored to the canvas's upper-right corner stays in the screen's corner.
        RectTransform* corner = ui.Rect("Corner", {0, 0}, {100, 50}, nullptr, {1, 1}, {1, 1});
        ui.canvas->UpdateLayout();
        ::Rect s = corner->ScreenRect();
        // Right edge at the screen's width and top at 0 put the rectangle in the corner at
        // whatever scale the case has.
        EXPECT_NEAR(s.XMax(), float(c.width), 1e-2f);
        EXPECT_NEAR(s.y, 0, 1e-2f);
        EXPECT_NEAR(s.width, 100 * c.scale, 1e-2f);
    }
}

TEST(UiCanvas, ConvertsBetweenScreenCanvasAndWorld) {
    UiWorld ui;
    ui.input.SetScreenSize(2560, 1440);
    ui.canvas->UpdateLayout();
    Vec2 p;
    // The screen is twice the reference size, so the scale is 2 and its right edge, 1280 pixels
    // from the centre, is 640 canvas units away.
    ASSERT_TRUE(ui.canvas->ScreenToCanvas({2560, 0}, p));
    EXPECT_NEAR(p.x, 640, 1e-3f);
    EXPECT_NEAR(p.y, 360, 1e-3f);
    Vec2 back;
    ASSERT_TRUE(ui.canvas->CanvasToScreen({-640, -360}, back));
    EXPECT_NEAR(back.x, 0, 1e-3f);
    EXPECT_NEAR(back.y, 1440, 1e-3f);
    Vec2 world;
    ASSERT_TRUE(ui.canvas->ScreenToWorld({100, 40}, world));
    // World units of a screen canvas are pixels with y up, not divided by the scale: 1440 - 40 =
    // 1400.
    EXPECT_EQ(world, Vec2(100, 1400));
}
