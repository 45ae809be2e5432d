// The level pages' snap: where a release eases to, what it reports, and how fast it eases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "frontend/HorizontalScrollSnap.h"

namespace {

// One strip in its own world; tests call the snap's pointer methods directly and read its page
// reports from `reported`. The callback holds `this`, so a Strip must stay where it was built.
struct Strip {
    World world;
    WorldScope scope{world};
    HorizontalScrollSnap* snap = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> reported;

    Strip(int pages, int start) {
        world.BeginBuild();
        GameObject* view = GameObject::Create("View");
        view->AddComponent<RectTransform>()->sizeDelta = {1280, 300};
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->vertical = false;
        scroll->inertia = false;
        // As on the level map: only the snap moves the content after a release.
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        GameObject* c = GameObject::Create("Content", &view->transform());
        content = c->AddComponent<RectTransform>();
        // With the pivot on the left edge, a page's position is the negative distance to its
        // middle: page 1 lies at -200.37, half a page of 400.74.
        content->pivot = {0, 0.5f};
        auto* grid = c->AddComponent<GridLayoutGroup>();
        scroll->content = content;
        snap = view->AddComponent<HorizontalScrollSnap>();
        snap->ScreensContainer = content;
        snap->ScrollRectObject = scroll;
        snap->ContentGrid = grid;
        world.EndBuild();
        snap->Screens = pages;
        snap->StartingScreen = start;
        // Set before Init, because Init already reports the pages up to the start page.
        snap->SelectedItem = [this](int page) { reported.push_back(page); };
        snap->Init();
    }

    float X() const { return content->transform().localPosition().x; }
    // Pages count from 1, the list from 0; page 0 must not be asked for, as its index would wrap
    // round.
    float PageX(int page) const { return snap->PositionsList[static_cast<size_t>(page - 1)].x; }

    // A drag by dx canvas units (negative: to the left) with pointer `id`, then its release.
    void Drag(float dx, int id = 0) {
        PointerEventData e;
        e.pointerId = id;
        snap->OnPointerDown(e);
        Vec2 at = content->transform().localPosition();
        content->transform().SetLocalPosition({at.x + dx, at.y});
        snap->OnDrag(e);
        snap->OnPointerUp(e);
    }
    // Eases until it stops, at 60 frames a second.
    void Settle() {
        // Ends after 600 frames (ten seconds) at the latest, so a strip that never rests fails a
        // check instead of hanging the run.
        for (int i = 0; i < 600 && snap->isMove; ++i) world.Step(1.0 / 60);
    }
};

}  // namespace

TEST(ScrollSnap, TheStartPageIsShownAndEveryNearerPageOnTheWayIsReported) {
    Strip strip(25, 3);
    EXPECT_EQ(strip.reported, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(strip.snap->currentItem, 3);
    // Half a page plus two whole ones: 200.37 + 801.48 = 1001.85 to the left.
    EXPECT_FLOAT_EQ(strip.X(), -(400.74f / 2 + 2 * 400.74f));
    EXPECT_FLOAT_EQ(strip.PageX(1), -200.37f);
    EXPECT_FLOAT_EQ(strip.content->sizeDelta.x, 400.74f * 25);
    // Page 0 counts as page 1.
    Strip first(25, 0);
    EXPECT_EQ(first.snap->currentItem, 1);
}

TEST(ScrollSnap, AStartPagePastTheLastIsTakenAsTheLast) {
    Strip strip(25, 30);
    EXPECT_EQ(strip.snap->StartingScreen, 25);
    EXPECT_EQ(strip.snap->currentItem, 25);
    EXPECT_FLOAT_EQ(strip.X(), strip.PageX(25));
}

TEST(ScrollSnap, AReleaseTurnsAtLeastOnePageInTheDragsDirectionUnlessAtAnEnd) {
    struct Case {
        const char* what;
        int pages, from;
        float dx;
        int to;
    };
    // Page 5 rests at -1803.33. A drag of -50 leaves page 5 the nearest, yet the strip must turn
    // to 6. A drag of -900 ends at -2703.33, nearest to page 7 at -2604.81, and one of 700 ends at
    // -1103.33, nearest to page 3 at -1001.85.
    for (const Case& c : {
             Case{"a short drag to the left", 25, 5, -50, 6},
             Case{"a short drag to the right", 25, 5, 50, 4},
             Case{"more than a page to the left: the nearest but the current", 25, 5, -900, 7},
             Case{"more than a page to the right", 25, 5, 700, 3},
             Case{"page 1 dragged right snaps back", 25, 1, 120, 1},
             Case{"the last page dragged left snaps back", 25, 25, -120, 25},
             Case{"a drag past the start", 25, 2, 2000, 1},
         }) {
        SCOPED_TRACE(c.what);
        Strip strip(c.pages, c.from);
        // Building the strip has already reported pages; they are dropped so that the checks below
        // see the drag's reports alone.
        strip.reported.clear();
        strip.Drag(c.dx);
        EXPECT_EQ(strip.snap->currentItem, c.to);
        ASSERT_FALSE(strip.reported.empty());
        EXPECT_EQ(strip.reported.back(), c.to);
        strip.Settle();
        EXPECT_NEAR(strip.X(), strip.PageX(c.to), 0.01f);
    }
}

TEST(ScrollSnap, APressWithoutADragChangesNothingAndASecondFingerIsIgnored) {
    Strip strip(25, 5);
    PointerEventData first, second;
    first.pointerId = 0;
    second.pointerId = 1;
    strip.snap->OnPointerDown(first);
    strip.snap->OnPointerUp(first);
    EXPECT_EQ(strip.snap->currentItem, 5);

    strip.snap->OnPointerDown(first);
    strip.snap->OnPointerDown(second);
    // 60 units are far less than half a page, so reaching page 6 at the end shows that the first
    // finger's release was taken as a drag.
    strip.content->transform().SetLocalPosition({strip.X() - 60, 0});
    strip.snap->OnDrag(second);
    EXPECT_FALSE(strip.snap->isDrag) << "the second finger's drag is not the strip's";
    strip.snap->OnDrag(first);
    strip.snap->OnPointerUp(second);
    EXPECT_TRUE(strip.snap->isDrag) << "lifting the second finger does not end the drag";
    strip.snap->OnPointerUp(first);
    EXPECT_EQ(strip.snap->currentItem, 6);
}

TEST(ScrollSnap, EasingCoversTheSpeedTimesTheFrameTimeOfTheRemainingWayEachFrame) {
    Strip strip(25, 5);
    strip.Drag(-50);
    const float target = strip.PageX(6);
    // The way left is negative here: -350.74, from -1853.33 to -2204.07. At speed 10 a frame of
    // 1/60 s covers a sixth of it, leaving -292.28.
    float before = target - strip.X();
    for (int frame = 0; frame < 5; ++frame) {
        strip.world.Step(1.0 / 60);
        float left = target - strip.X();
        EXPECT_NEAR(left, before * (1 - 10.f / 60), 1e-3f) << frame;
        before = left;
    }
    // A long frame covers the whole way at once.
    strip.world.Step(0.5);
    // Speed times time is 10 * 0.5 = 5 here, so the share covered must be held at 1; unbounded, it
    // would shoot far past the page.
    EXPECT_NEAR(strip.X(), target, 1e-3f);
    strip.world.Step(1.0 / 60);
    EXPECT_FALSE(strip.snap->isMove);
}
