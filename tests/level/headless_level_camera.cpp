#include <cmath>

#include "tests/level/CameraFixture.h"

#include "core/StandInShop.h"
#include "engine/Templates.h"
#include "engine/ui/EventSystem.h"

namespace {

// A map point of "Level 01" that no control covers, and the wave button's centre.
const Vec2 kMapPoint{640, 420};
const Vec2 kWaveButton{1208, 648};

// A finger (or the mouse acting as one) pressed at `from`, moved by `step` pixels a frame for
// `moves` frames, and lifted.
void Drag(CameraLevelTest& t, int finger, Vec2 from, Vec2 step, int moves) {
    t.Frame([=](InputState& in) { in.TouchDown(finger, from); });
    for (int i = 1; i <= moves; ++i) t.Frame([=](InputState& in) { in.TouchMove(finger, from + step * float(i)); });
    t.Frame([=](InputState& in) { in.TouchUp(finger); });
}

}  // namespace

TEST_F(CameraLevelTest, ADragMovesTheMapWithTheFingerByTheScreensFactor) {
    StartLevel01();
    // 1280 pixels wide: 0.06 x 800 / 1280 = 0.0375 world units a pixel, the map following the finger.
    Drag(*this, 0, kMapPoint, {-20, 0}, 2);
    ExpectNearVec(CameraPosition(), {1.5f, 0});
    Drag(*this, 0, kMapPoint, {0, 20}, 1);
    ExpectNearVec(CameraPosition(), {1.5f, 0.75f});
    // Far beyond the map's edge: the view stops at it (hw 2.22, hh 1.5 at size 10).
    Drag(*this, 0, kMapPoint, {-40, 40}, 5);
    ExpectNearVec(CameraPosition(), {(40 - 20 * camera()->aspect()) / 2, 1.5f});
    EXPECT_FALSE(drag()->isPress);
}

TEST_F(CameraLevelTest, ThePanSpeedFollowsTheScreenWidth) {
    struct Case {
        int width;
        float factor;
    };
    for (Case c : {Case{800, 1}, Case{1280, 0.625f}, Case{1600, 0.5f}}) {
        SCOPED_TRACE(c.width);
        input.SetScreenSize(c.width, 720);
        StartLevel01();
        // A finger moved 20 pixels up moves the camera down by 20 x 0.06 x factor.
        Drag(*this, 0, {c.width / 2.f, 420}, {0, -20}, 1);
        EXPECT_NEAR(CameraPosition().y, -20 * 0.06f * c.factor, 1e-4f);
    }
}

TEST_F(CameraLevelTest, PressesOnTheDisplaySecondFingersAndClosedStatesDoNotPan) {
    StartLevel01();
    Drag(*this, 0, kWaveButton, {0, -30}, 4);
    ExpectNearVec(CameraPosition(), {0, 0});

    // Two fingers hold still (no pinch: a third is on the screen); the third one moves.
    Frame([](InputState& in) {
        in.TouchDown(0, kMapPoint);
        in.TouchDown(1, {900, 420});
    });
    Drag(*this, 2, {300, 400}, {-20, 0}, 4);
    EXPECT_TRUE(drag()->isPress);
    EXPECT_EQ(drag()->PointerDragId, 0);
    ExpectNearVec(CameraPosition(), {0, 0});
    EXPECT_FLOAT_EQ(camera()->orthographicSize, 10);
    Frame([](InputState& in) {
        in.TouchUp(0);
        in.TouchUp(1);
    });
    EXPECT_FALSE(drag()->isPress);

    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    for (const Case& c : {Case{"shop open", [](bool on) { SetShopOpen(on); }},
                          Case{"options open", [this](bool) { level()->ButtonClick_OPTIONS(); }},
                          Case{"level lost", [this](bool on) { level()->isGameOver = on; }}}) {
        SCOPED_TRACE(c.what);
        c.set(true);
        // The options panel covers the map: its pointers are the panel's, so the drag is handed to
        // the map's handlers directly.
        PointerEventData press;
        press.pointerId = 0;
        drag()->OnPointerDown(press);
        PointerEventData moved = press;
        moved.delta = {-40, 30};
        drag()->OnDrag(moved);
        drag()->OnPointerUp(press);
        Frame([](InputState& in) {
            in.MouseMove({900, 200});
            in.AddWheel({0, 2});
        });
        Frame([](InputState& in) { in.KeyDown(KeyCode::D); });
        Frame([](InputState& in) { in.KeyUp(KeyCode::D); });
        ExpectNearVec(CameraPosition(), {0, 0});
        EXPECT_FLOAT_EQ(camera()->orthographicSize, 10);
        c.set(false);
    }
    // Everything open again: the same drag pans.
    Drag(*this, 0, kMapPoint, {-20, 0}, 1);
    EXPECT_NEAR(CameraPosition().x, 0.75f, 1e-4f);
}

TEST_F(CameraLevelTest, TheKeysStepTheCameraAndShiftStepsFurther) {
    StartLevel01();
    Frame([](InputState& in) { in.KeyDown(KeyCode::D); });
    Frames(2);
    Frame([](InputState& in) { in.KeyUp(KeyCode::D); });
    ExpectNearVec(CameraPosition(), {1.5f, 0});
    Frame([](InputState& in) {
        in.KeyDown(KeyCode::LeftShift);
        in.KeyDown(KeyCode::DownArrow);
    });
    Frame([](InputState& in) { in.KeyUp(KeyCode::DownArrow); });
    ExpectNearVec(CameraPosition(), {1.5f, -1});
    Frame([](InputState& in) { in.KeyDown(KeyCode::S); });
    Frames(3);
    // Held against the map's lower edge.
    ExpectNearVec(CameraPosition(), {1.5f, -1.5f});
}

TEST_F(CameraLevelTest, TheWheelZoomsAboutThePointUnderTheMouse) {
    StartLevel01({0, 0}, 11);
    const Vec2 mouse{700, 380};
    const Vec2 under = camera()->ScreenToWorldPoint(mouse);
    // A frame of 1/25 s or longer lets the size reach its target at once.
    Frame(
        [mouse](InputState& in) {
            in.MouseMove(mouse);
            in.AddWheel({0, 1});
        },
        0.05);
    EXPECT_FLOAT_EQ(camera()->orthographicSize, 10);
    ExpectNearVec(camera()->ScreenToWorldPoint(mouse), under);

    for (int i = 0; i < 30; ++i) Frame([](InputState& in) { in.AddWheel({0, 3}); });
    EXPECT_FLOAT_EQ(camera()->orthographicSize, 10) << "never below the smallest size";
    for (int i = 0; i < 30; ++i) Frame([](InputState& in) { in.AddWheel({0, -1}); });
    // Out to the map's width (not its height: the player's wider view is off).
    EXPECT_NEAR(camera()->orthographicSize, 20 / camera()->aspect(), 1e-3f);
    EXPECT_LE(camera()->orthographicSize * camera()->aspect(), 20 + 1e-3f);
    EXPECT_NEAR(CameraPosition().x, 0, 1e-4f);
}

TEST_F(CameraLevelTest, WithTheWiderViewTheWheelGoesOutToTheMapsHeightAndTheViewStaysCentred) {
    StartDataManager()->UserData.MaxScale = true;
    StartLevel01({0, 0}, 11);
    for (int i = 0; i < 30; ++i) Frame([](InputState& in) { in.AddWheel({0, -1}); });
    EXPECT_NEAR(camera()->orthographicSize, 11.5f, 1e-3f);
    Drag(*this, 0, kMapPoint, {-30, -20}, 4);
    EXPECT_FLOAT_EQ(CameraPosition().x, 0) << "a view wider than the map stays centred";
    Frame([](InputState& in) { in.KeyDown(KeyCode::A); });
    EXPECT_FLOAT_EQ(CameraPosition().x, 0);
}

TEST_F(CameraLevelTest, APinchZoomsInAndOutAboutThePointBetweenTheFingers) {
    StartLevel01({0, 0}, 11);
    const Vec2 centre{700, 380};
    const Vec2 between = camera()->ScreenToWorldPoint(centre);
    auto pinch = [&](float from, float to, int frames) {
        Frame([=](InputState& in) {
            in.TouchDown(0, centre - Vec2{from / 2, 0});
            in.TouchDown(1, centre + Vec2{from / 2, 0});
        });
        for (int i = 1; i <= frames; ++i) {
            float d = from + (to - from) * std::min(1.f, i / 5.f) + (i % 2);
            Frame([=](InputState& in) {
                in.TouchMove(0, centre - Vec2{d / 2, 0});
                in.TouchMove(1, centre + Vec2{d / 2, 0});
            });
        }
        Frame([](InputState& in) {
            in.TouchUp(0);
            in.TouchUp(1);
        });
    };
    pinch(200, 400, 30);
    EXPECT_NEAR(camera()->orthographicSize, 10, 2e-2f);
    ExpectNearVec(camera()->ScreenToWorldPoint(centre), between, 5e-2f);
    pinch(400, 100, 30);
    EXPECT_NEAR(camera()->orthographicSize, 20 / camera()->aspect(), 2e-2f);
}

TEST_F(CameraLevelTest, StillFingersAndFingersAtOnePointLeaveTheCameraAlone) {
    StartLevel01({0.5f, 0.5f}, 10.5f);
    Frame([](InputState& in) {
        in.TouchDown(0, {500, 400});
        in.TouchDown(1, {800, 400});
    });
    Frames(5);
    ExpectNearVec(CameraPosition(), {0.5f, 0.5f});
    EXPECT_FLOAT_EQ(camera()->orthographicSize, 10.5f);
    Frame([](InputState& in) {
        in.TouchMove(0, {650, 400});
        in.TouchMove(1, {650, 400});
    });
    EXPECT_FLOAT_EQ(camera()->orthographicSize, 10.5f);
}

TEST_F(CameraLevelTest, StrikeAimingStopsTheZoomButNotThePan) {
    StartLevel01({0, 0}, 11);
    level()->isAirStrikeInit = true;
    Frame([](InputState& in) { in.AddWheel({0, 3}); });
    EXPECT_FLOAT_EQ(camera()->orthographicSize, 11);
    Drag(*this, 0, kMapPoint, {-4, 0}, 5);
    EXPECT_GT(CameraPosition().x, 0);
}

TEST_F(CameraLevelTest, OnAMapLowerThanTwentyUnitsThePinchKeepsTheViewAndItsCentre) {
    // 16 high: the largest size is 8, and so must be the smallest; a pinch about a point off the
    // centre then changes nothing (with a smallest size of 10 the camera would swing sideways).
    StartCameraLevel("Low Map", {40, 16}, {0, 0}, 8);
    EXPECT_FLOAT_EQ(camera()->orthographicSize, 8);
    const Vec2 start = CameraPosition();
    const Vec2 centre{900, 300};
    Frame([=](InputState& in) {
        in.TouchDown(0, centre - Vec2{50, 0});
        in.TouchDown(1, centre + Vec2{50, 0});
    });
    for (float d : {150.f, 250.f, 300.f})
        Frame([=](InputState& in) {
            in.TouchMove(0, centre - Vec2{d / 2, 0});
            in.TouchMove(1, centre + Vec2{d / 2, 0});
        });
    EXPECT_FLOAT_EQ(camera()->orthographicSize, 8);
    ExpectNearVec(CameraPosition(), start);
    Frame([](InputState& in) { in.AddWheel({0, 2}); });
    EXPECT_FLOAT_EQ(camera()->orthographicSize, 8);
    EXPECT_NEAR(CameraPosition().y, 0, 1e-5f) << "the view is as high as the map";
}

TEST_F(CameraLevelTest, TheStartViewIsFittedIntoTheMap) {
    // The level's own start view (11.5 high on a 16:9 screen) is a little wider than the 40-unit
    // map; the set-up's small zoom-out fits it back: narrower, and centred.
    StartDataManager();
    ASSERT_TRUE(world.LoadSceneNow("Level 01"));
    ASSERT_TRUE(StartLevel());
    ASSERT_TRUE(ControlsReady());
    EXPECT_LT(camera()->orthographicSize, 11.5f);
    EXPECT_GE(camera()->orthographicSize, 20 / camera()->aspect());
    EXPECT_FLOAT_EQ(CameraPosition().x, 0);
    float hh = (23 - 2 * camera()->orthographicSize) / 2;
    EXPECT_LE(std::fabs(CameraPosition().y), hh + 1e-5f);
}

TEST_F(CameraLevelTest, AMapWithoutAreaIsLoggedAndTheCameraKeepsToTheDefaultMap) {
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    StartCameraLevel("Flat Map", {40, 0}, {0, 0}, 10);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_NE(Log::LastError().find("map size 40.000000 x 0.000000"), std::string::npos) << Log::LastError();
    EXPECT_EQ(drag()->MapSize, Vec2(64, 64));
    EXPECT_EQ(zoom()->MapSize, Vec2(64, 64));
    EXPECT_GE(camera()->orthographicSize, 10) << "a usable size, not half of nothing";
    Drag(*this, 0, kMapPoint, {-20, 0}, 1);
    EXPECT_GT(CameraPosition().x, 0);
}
