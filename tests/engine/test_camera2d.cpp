/*
 * Checks the arithmetic of Camera2D between world units and output pixels, and the drawing order
 * given by SortingLayers. A camera's mapping depends on its position, its size and the viewport,
 * so each case sets these three and converts in both directions. The sorting tests treat a layer's
 * index as its depth: a lower index is drawn first and so lies underneath.
 */
#include "engine/render/Camera2D.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/render/SortingLayers.h"

namespace {

struct CameraCase {
    const char* name;
    Vec2 position;
    // Half of the visible height, in world units.
    float size;
    int width, height;
    Vec2 world;
    Vec2 screen;
};

}  // namespace

TEST(Camera2D, MapsWorldToScreenAndBack) {
    const CameraCase cases[] = {
        // 720 pixels show 10 units: 72 pixels per unit, the camera's position at the centre.
        {"centre", {0, 0}, 5, 1280, 720, {0, 0}, {640, 360}},
        {"up is screen up", {0, 0}, 5, 1280, 720, {0, 5}, {640, 0}},
        {"bottom-left corner", {0, 0}, 5, 1280, 720, {-640.f / 72, -5}, {0, 720}},
        {"moved camera", {10, -2}, 5, 1280, 720, {11, -1}, {712, 288}},
        {"zoomed in", {0, 0}, 2.5f, 1280, 720, {1, 1}, {784, 216}},
        {"tall output", {0, 0}, 4, 600, 800, {-1, 2}, {200, 200}},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.name);
        Camera2D camera;
        camera.position = c.position;
        camera.size = c.size;
        camera.SetViewport(c.width, c.height);
        // For the tall output, 800 rows show 8 units, so a unit is 100 pixels: (-1, 2) lands at
        // (300 - 100, 400 - 200) = (200, 200).
        Vec2 screen = camera.WorldToScreen(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-3f);
        Vec2 world = camera.ScreenToWorld(c.screen);
        EXPECT_NEAR(world.x, c.world.x, 1e-4f);
        EXPECT_NEAR(world.y, c.world.y, 1e-4f);
        // Round trips through the other space.
        Vec2 back = camera.ScreenToWorld(camera.WorldToScreen({3.25f, -1.5f}));
        EXPECT_NEAR(back.x, 3.25f, 1e-4f);
        EXPECT_NEAR(back.y, -1.5f, 1e-4f);
    }
}

TEST(Camera2D, VisibleRectFollowsAspectAndSize) {
    Camera2D camera;
    camera.position = {2, 1};
    camera.size = 5;
    camera.SetViewport(1920, 1080);
    EXPECT_NEAR(camera.Aspect(), 16.f / 9.f, 1e-5f);
    Rect r = camera.VisibleRect();
    EXPECT_NEAR(r.height, 10, 1e-5f);
    EXPECT_NEAR(r.width, 10 * 16.f / 9.f, 1e-4f);
    EXPECT_NEAR(r.Center().x, 2, 1e-5f);
    EXPECT_NEAR(r.Center().y, 1, 1e-5f);
    // The rectangle's corners are the output's corners.
    Vec2 topLeft = camera.WorldToScreen({r.x, r.YMax()});
    // World y grows upward and screen y downward, so the rectangle's YMax is row 0.
    EXPECT_NEAR(topLeft.x, 0, 1e-3f);
    EXPECT_NEAR(topLeft.y, 0, 1e-3f);
    Vec2 bottomRight = camera.WorldToScreen({r.XMax(), r.y});
    EXPECT_NEAR(bottomRight.x, 1920, 1e-2f);
    EXPECT_NEAR(bottomRight.y, 1080, 1e-2f);
}

TEST(Camera2D, ZeroSizeDoesNotDivideByZero) {
    Camera2D camera;
    // Both the size and the viewport are zero, so each direction of the mapping meets a zero
    // divisor. The results need to be finite; their values are left open.
    camera.size = 0;
    camera.SetViewport(0, 0);
    Vec2 p = camera.WorldToScreen({1, 1});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    Vec2 w = camera.ScreenToWorld({10, 10});
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
}

TEST(SortingLayers, DefaultFirstUiLastEnemiesBetween) {
    EXPECT_EQ(SortingLayers::Find("Default"), 0);
    EXPECT_EQ(SortingLayers::Find("UI"), SortingLayers::Count() - 1);
    int ground = SortingLayers::Find("GROUND Enemy");
    int air = SortingLayers::Find("AIR Enemy");
    int sea = SortingLayers::Find("SEA Enemy");
    // Find gives -1 for an unknown name, so a result above 0 proves that the layer exists and lies
    // over Default.
    ASSERT_GT(ground, 0);
    ASSERT_GT(sea, 0);
    // Aircraft fly over the units on land and sea.
    EXPECT_GT(air, ground);
    EXPECT_GT(air, sea);
    EXPECT_LT(air, SortingLayers::Count() - 1);
    // Index and name must lead back to each other; two layers with the same name would fail here.
    for (int i = 0; i < SortingLayers::Count(); ++i) EXPECT_EQ(SortingLayers::Find(SortingLayers::NameOf(i)), i);
}

TEST(SortingLayers, UnknownNameFallsBackToDefaultWithAWarning) {
    Log::SetQuiet(true);
    int warnings = Log::WarningCount();
    // Names are case-sensitive. Find reports a miss as -1, while IndexOf turns it into layer 0;
    // the two calls together add one warning.
    EXPECT_EQ(SortingLayers::Find("ground enemy"), -1);
    EXPECT_EQ(SortingLayers::IndexOf("ground enemy"), 0);
    Log::SetQuiet(false);
    EXPECT_EQ(Log::WarningCount(), warnings + 1);
}

TEST(SortingLayers, OrdersByLayerThenOrder) {
    // The layer decides first: order 100 in layer 1 still comes before order 0 in layer 2.
    EXPECT_TRUE(SortingLayers::DrawsBefore(1, 100, 2, 0));
    EXPECT_TRUE(SortingLayers::DrawsBefore(2, 3, 2, 4));
    // Equal keys do not come before each other, as the strict ordering of std::sort demands.
    EXPECT_FALSE(SortingLayers::DrawsBefore(2, 4, 2, 4));
    EXPECT_FALSE(SortingLayers::DrawsBefore(3, 0, 2, 9));
}
