/*
 * Checks the markers a level lays along its enemy lanes, the button that clears them, and the
 * arrows that point to where a road starts. The marker tests build a level through Start from
 * lanes written by Lane, then reduce the level's marker lists to positions, counts or active
 * states. Lanes are straight, so the expected numbers can be worked out by hand: the first lane's
 * length, control points included, divided by five and rounded down, gives the samples per lane.
 * The button and arrow tests run the Level 01 scene instead and advance it frame by frame.
 */
#include <cmath>
#include <string>
#include <vector>

#include "tests/level/CameraFixture.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "level/ButtonClearPathUnitEnemy.h"
#include "level/DrawCursorPath.h"

namespace {

// A lane from (x0, y0) to (x1, y1) in a straight line, with its two control points beyond the ends.
std::string Lane(Vec2 from, Vec2 to) {
    // The direction has length 1, so each control point lies one unit outside its end and a lane
    // measures two units more than the distance between its ends. Lane({0, 0}, {10, 0}) gives the
    // points (-1, 0), (0, 0), (10, 0) and (11, 0). The two ends must differ, or there is no
    // direction to take.
    Vec2 d = (to - from).Normalized();
    auto p = [](Vec2 v) { return std::to_string(v.x) + ";" + std::to_string(v.y); };
    return p(from - d) + "|" + p(from) + "|" + p(to) + "|" + p(to + d);
}

std::vector<Vec2> Positions(const std::vector<Ref<GameObject>>& list) {
    std::vector<Vec2> out;
    for (const Ref<GameObject>& ref : list)
        if (const GameObject* o = ref.Get()) out.push_back(o->transform().position());
    return out;
}

// Looks at y alone, so it can only tell apart horizontal lanes at different heights.
int CountNear(const std::vector<Vec2>& points, float y) {
    int n = 0;
    for (Vec2 p : points) n += std::fabs(p.y - y) < 1e-3f;
    return n;
}

// A reference whose object is gone fails for either value of active, while an empty list passes,
// so emptiness has to be ruled out separately.
bool AllActive(const std::vector<Ref<GameObject>>& list, bool active) {
    for (const Ref<GameObject>& ref : list)
        if (const GameObject* o = ref.Get(); !o || o->activeSelf() != active) return false;
    return true;
}

struct PathPreviewTest : CameraLevelTest {
    // Returns void because ASSERT_TRUE requires it; a failed assertion leaves Start, but the
    // calling test goes on.
    void Start(const std::string& name, const std::vector<TestRoad>& roads) {
        StartDataManager();
        LoadTestLevel(name, roads, WaveFile(""));
        ASSERT_TRUE(StartLevel());
    }
    std::vector<Ref<GameObject>>& Markers(PATH_TYPE kind) const {
        return kind == PATH_TYPE::AIR ? level()->PathListAir : kind == PATH_TYPE::SEA ? level()->PathListSea
                                                                                      : level()->PathListGround;
    }
};

}  // namespace

TEST_F(PathPreviewTest, EveryLaneIsSampledAsOftenAsTheRoadsFirstLaneAllows) {
    // The first lane is 12 units long (control points included): samples at t = 0 and t = 0.5 on
    // every lane, the 100-unit second lane too.
    Start("Short first lane", {{"Road 1", PATH_TYPE::GROUND, {Lane({0, 0}, {10, 0}), Lane({0, 10}, {100, 10})}}});
    // The list runs lane by lane. The same t = 0.5 lands at x = 5 on the first lane and at x = 50
    // on the second.
    std::vector<Vec2> markers = Positions(level()->PathListGround);
    ASSERT_EQ(markers.size(), 4u);
    ExpectNearVec(markers[0], {0, 0});
    ExpectNearVec(markers[1], {5, 0});
    ExpectNearVec(markers[2], {0, 10});
    ExpectNearVec(markers[3], {50, 10});
}

TEST_F(PathPreviewTest, ARoadShorterThanFiveUnitsHasNoMarkers) {
    // The first lane measures 4 units with its control points, less than one step of five, so its
    // sample count is 0. The second lane takes over that count and stays empty despite its 62
    // units.
    Start("Tiny road", {{"Road 1", PATH_TYPE::GROUND, {Lane({0, 0}, {2, 0}), Lane({0, 5}, {60, 5})}}});
    EXPECT_TRUE(level()->PathListGround.empty());
}

TEST_F(PathPreviewTest, LanesCloserThanTheGapShareTheFirstLanesMarkers) {
    struct Case {
        PATH_TYPE kind;
        float apart;
        int secondLane;
    };
    int n = 0;
    // The gap depends on the kind: at 2.5 apart a second ground lane keeps its ten markers, while
    // a second sea lane loses all of them and needs the 3.5 of the last case.
    for (Case c : {Case{PATH_TYPE::GROUND, 1, 0}, Case{PATH_TYPE::GROUND, 2.5f, 10}, Case{PATH_TYPE::AIR, 1.9f, 0},
                   Case{PATH_TYPE::SEA, 2.5f, 0}, Case{PATH_TYPE::SEA, 3.5f, 10}}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", " << c.apart << " apart");
        // 52 units with the control points: ten samples a lane, five units apart.
        Start("Close lanes " + std::to_string(++n),
              {{"Road 1", c.kind, {Lane({0, 0}, {50, 0}), Lane({0, c.apart}, {50, c.apart})}}});
        std::vector<Vec2> markers = Positions(Markers(c.kind));
        EXPECT_EQ(CountNear(markers, 0), 10);
        EXPECT_EQ(CountNear(markers, c.apart), c.secondLane);
    }
}

TEST_F(PathPreviewTest, RoadsOfOneKindShareMarkersAndOtherKindsHaveTheirOwn) {
    // Road 2 runs 0.5 from Road 1, inside the ground gap, so it adds nothing to the ten markers.
    // Road 3 lies exactly on Road 1 and still gets ten, because an air marker is not compared with
    // ground markers.
    Start("Shared markers", {{"Road 1", PATH_TYPE::GROUND, {Lane({0, 0}, {50, 0})}},
                             {"Road 2", PATH_TYPE::GROUND, {Lane({0, 0.5f}, {50, 0.5f})}},
                             {"Road 3", PATH_TYPE::AIR, {Lane({0, 0}, {50, 0})}}});
    EXPECT_EQ(level()->PathListGround.size(), 10u);
    EXPECT_EQ(CountNear(Positions(level()->PathListGround), 0.5f), 0);
    EXPECT_EQ(level()->PathListAir.size(), 10u);
}

TEST_F(PathPreviewTest, MarkersPointAlongTheirLaneAndTheFirstPointsDown) {
    // Both lanes are 22 units long with control points, which makes four samples each. The second
    // lane's samples start at x = 30 and stop short of x = 10, too far from the first lane at x =
    // 0 to be dropped.
    Start("Marker angles", {{"Road 1", PATH_TYPE::GROUND, {Lane({0, 0}, {0, 20}), Lane({30, 0}, {10, 0})}}});
    std::vector<float> angles;
    for (const Ref<GameObject>& m : level()->PathListGround) angles.push_back(m->transform().angle());
    // Up the first lane (the first sample has no direction yet), then leftwards along the second.
    ASSERT_EQ(angles.size(), 8u);
    // The expected angles equal the direction in degrees minus 90: up is 90 - 90 = 0 and left is
    // 180 - 90 = 90. The first sample of each lane has no earlier point to take a direction from,
    // which counts as 0 and gives -90.
    EXPECT_NEAR(angles[0], -90, 1e-3f);
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(angles[size_t(i)], 0, 1e-3f);
    EXPECT_NEAR(angles[4], -90, 1e-3f);
    for (int i = 5; i < 8; ++i) EXPECT_NEAR(angles[size_t(i)], 90, 1e-3f);
}

TEST_F(PathPreviewTest, TheMarkersStayUntilTheFirstWaveIsCalledAndTheGameRuns) {
    Start("Hidden at the first wave", {LongGroundRoad()});
    ASSERT_FALSE(level()->PathListGround.empty());
    Steps(100);
    EXPECT_TRUE(AllActive(level()->PathListGround, true));
    // The wave is called during the pause to separate the two conditions: the call alone must not
    // hide the markers, and the first step after the second pause click must.
    level()->ButtonClick_PAUSE();
    level()->ButtonClick_WAVE();
    Steps(5);
    EXPECT_TRUE(AllActive(level()->PathListGround, true)) << "paused: the game does not run yet";
    level()->ButtonClick_PAUSE();
    Steps(1);
    EXPECT_TRUE(AllActive(level()->PathListGround, false));
    EXPECT_FALSE(level()->PathListGround.empty()) << "hidden, not destroyed";
}

TEST_F(PathPreviewTest, AContinuedLevelPlacesTheMarkersAndHidesThemAtOnce) {
    Start("Continued", {LongGroundRoad()});
    size_t placed = level()->PathListGround.size();
    level()->isFirstWave = false;
    // Runs the placing routine a second time over the markers from Start. Its samples fall on
    // existing markers, so none is added, and no step runs before the checks, so the hiding must
    // happen within this call.
    level()->StartRoutine(level()->InitDrawPathUnitEnemy());
    EXPECT_EQ(level()->PathListGround.size(), placed) << "the markers already there keep their places";
    EXPECT_TRUE(AllActive(level()->PathListGround, false));
}

TEST_F(PathPreviewTest, ShowingHidingAndClearingAffectEveryMarker) {
    Start("Show and clear", {LongGroundRoad(), {"Road Air", PATH_TYPE::AIR, {Lane({5, 0}, {5, 60})}},
                             {"Road Sea", PATH_TYPE::SEA, {Lane({-5, 0}, {-5, 60})}}});
    // Holds copies of the references, so the markers can still be checked after clearing has
    // emptied the level's own lists.
    std::vector<Ref<GameObject>> all;
    for (auto* list : {&level()->PathListGround, &level()->PathListAir, &level()->PathListSea}) {
        ASSERT_FALSE(list->empty());
        all.insert(all.end(), list->begin(), list->end());
    }
    level()->ShowPathUnitEnemy(false);
    EXPECT_TRUE(AllActive(all, false));
    level()->ShowPathUnitEnemy(true);
    EXPECT_TRUE(AllActive(all, true));
    level()->ClearPathUnitEnemy();
    Steps(1);
    EXPECT_TRUE(level()->PathListGround.empty() && level()->PathListAir.empty() && level()->PathListSea.empty());
    for (const Ref<GameObject>& marker : all) EXPECT_FALSE(marker);
    // Showing and clearing must also work on lists that are already empty.
    level()->ShowPathUnitEnemy(true);
    level()->ClearPathUnitEnemy();
    EXPECT_TRUE(level()->PathListGround.empty());
}

TEST_F(PathPreviewTest, TheCollisionTestIsStrictlyCloserThanTheDistance) {
    Start("Collision", {LongGroundRoad()});
    const std::vector<Ref<GameObject>>& markers = level()->PathListGround;
    Vec2 first = markers.front()->transform().position();
    EXPECT_TRUE(EngineLevel::isFoundCollisionPath(markers, first + Vec2{1.99f, 0}, 2));
    EXPECT_FALSE(EngineLevel::isFoundCollisionPath(markers, first + Vec2{-2.01f, 0}, 2));
    EXPECT_FALSE(EngineLevel::isFoundCollisionPath({}, first, 100));
}

TEST_F(PathPreviewTest, TheClearButtonNeedsAThreeSecondHoldOfItsOwnPointer) {
    StartLevel01();
    GameObject* button = GameObject::Find("ButtonClearPath");
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(level()->PathListGround.empty());
    // The lower-left corner of the screen, through the event system as a finger presses it.
    const Vec2 at{52, 668};
    // The release comes one frame after the loop ends, so callers subtract kFrame to get the exact
    // hold. For 3 s at 60 frames a second the loop runs 179 frames and the release falls on the
    // 180th.
    auto hold = [&](double seconds) {
        Frame([=](InputState& in) { in.TouchDown(0, at); });
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) Frame();
        Frame([=](InputState& in) { in.TouchUp(0); });
    };
    hold(2.9 - kFrame);
    EXPECT_FALSE(level()->PathListGround.empty()) << "released after 2.9 s";

    auto* clear = button->GetComponent<ButtonClearPathUnitEnemy>();
    PointerEventData first, second;
    first.pointerId = 0;
    second.pointerId = 1;
    // 185 frames are more than three seconds, so only the differing pointer id can keep the
    // markers from being cleared.
    clear->OnPointerDown(first);
    Frames(185);
    clear->OnPointerUp(second);
    EXPECT_FALSE(level()->PathListGround.empty()) << "another finger's release";

    hold(3 - kFrame);
    Frame();
    EXPECT_TRUE(level()->PathListGround.empty()) << "released after 3 s";
    EXPECT_EQ(clear->timeStamp, 0);
}

TEST_F(PathPreviewTest, TheRoadStartArrowPointsFromTheCameraToTheRoadAndGoesWithTheWave) {
    StartLevel01({0, 0}, 10);
    std::vector<GameObject*> arrows = GameObject::FindGameObjectsWithTag("CursorPath");
    ASSERT_EQ(arrows.size(), 1u) << "one road carries the first wave";
    auto* cursor = arrows[0]->GetComponent<DrawCursorPath>();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->CursorImage->sprite.name, "cursor_path_ground");
    EXPECT_EQ(arrows[0]->transform().parent(), &level()->TransformCursorPathParent->transform());

    // Rebuilds the expected placement: the offset to the road start gets a depth of 10 and is
    // scaled to length 1, then stretched by a third of the canvas. With the camera at the origin
    // and a start 10 units to the right, n.x is 10 / 14.14 = 0.707, which puts the arrow about 302
    // to the right at angle -90. The depth also keeps the length above zero when the camera stands
    // on the start.
    auto expectPointing = [&](Vec2 cameraAt) {
        Vec3 d{cursor->CoordinateFirst.x - cameraAt.x, cursor->CoordinateFirst.y - cameraAt.y, 10};
        Vec3 n = d * (1 / d.Length());
        Vec2 canvas = level()->CanvasRect->size();
        EXPECT_EQ(canvas, Vec2(1280, 720));
        ExpectNearVec(RectTransform::Of(*arrows[0])->anchoredPosition,
                      {cameraAt.x + n.x * canvas.x / 3, cameraAt.y + n.y * canvas.y / 3});
        EXPECT_NEAR(arrows[0]->transform().localAngle(), std::atan2(n.y, n.x) * 57.29578f - 90, 1e-3f);
    };
    Frame();
    ExpectNearVec({cursor->CoordinateFirst.x, cursor->CoordinateFirst.y},
                  Managers::dataLevel->ListPathLevel[0]->GetPoint(0, 0));
    expectPointing({0, 0});
    camera()->transform().SetPosition({-2, 1.5f});
    Frame();
    expectPointing({-2, 1.5f});

    level()->ButtonClick_WAVE();
    Steps(3);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("CursorPath").empty());
}

TEST_F(PathPreviewTest, AnArrowWithoutARoadRemovesItself) {
    StartLevel01();
    // Compares with the count from before the call, as the level may already show arrows of its
    // own.
    size_t before = GameObject::FindGameObjectsWithTag("CursorPath").size();
    level()->DrawCursor(nullptr);
    Frame();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("CursorPath").size(), before);
}
