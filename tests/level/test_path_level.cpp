/*
 * Checks the data a level is built from: road lanes, starting money and health, and the grid that
 * says where towers may stand. Lanes go in as text, PathLevel::Init turns them into points, and
 * the tests then read the curve, the lengths or the load check without stepping the world. The
 * money tests look amounts up by level name. The grid test parses a small level from XML, builds
 * the grid from it and queries it both by position and by raw byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/DataLevel.h"
#include "level/LevelDescription.h"
#include "level/LevelGrid.h"
#include "level/PathLevel.h"

namespace {

struct PathLevelTest : ::testing::Test {
    World world;
    WorldScope scope{world};

    // Each string is one lane, its points written x;y and parted by |. The lanes and the kind must
    // be set before Init, which is called by hand here so that the road can be queried at once.
    PathLevel* Road(std::vector<std::string> lanes, PATH_TYPE kind = PATH_TYPE::GROUND) {
        auto* road = GameObject::Create("Road")->AddComponent<PathLevel>();
        road->PathType = kind;
        road->PointsDataList = std::move(lanes);
        road->Init();
        return road;
    }
};

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

}  // namespace

TEST_F(PathLevelTest, TheCurveRunsFromTheSecondPointToTheLastButOneWithEqualSharesOfT) {
    // The first and last points only shape the curve, so n points give n − 3 pieces. Lane 0 has
    // two pieces, and t = 0.25 is halfway along the first, at (0, 1.5).
    PathLevel* road = Road({"0;0|0;1|0;2|0;3|0;4", "0;0|1;0|2;0|3;0", "-1;0|0;0|10;0|12;0|20;0|21;0", "0;0|0;0|4;0|4;4|4;4"});
    struct Case {
        int lane;
        float t;
        Vec2 point;
    };
    // Lane 2 at t = 0.5 is u = 0.5 on the middle piece, with x values 0, 10, 12, 20: 0.5 × (20 +
    // 12·0.5 − 22·0.25 + 14·0.125) = 11.125. It is not 11, because the uneven neighbours pull on
    // the curve.
    for (Case c : {
             Case{0, 0, {0, 1}},   Case{0, 0.5f, {0, 2}}, Case{0, 1, {0, 3}},  Case{0, 0.25f, {0, 1.5f}},
             Case{1, 0, {1, 0}},   Case{1, 1, {2, 0}},    Case{1, 0.5f, {1.5f, 0}},
             // Three pieces of lengths 10, 2 and 8 each take a third of t.
             Case{2, 1.f / 3, {10, 0}}, Case{2, 2.f / 3, {12, 0}}, Case{2, 0.5f, {11.125f, 0}},
             // u = 0.5 on the first piece: 0.5 × (2·P1 + (P2 − P0)·u + (2P0 − 5P1 + 4P2 − P3)·u² + (3P1 − P0 − 3P2 + P3)·u³)
             Case{3, 0.25f, {2, -0.25f}}, Case{3, 0.5f, {4, 0}},
         }) {
        SCOPED_TRACE(testing::Message() << "lane " << c.lane << " t " << c.t);
        ExpectNear(road->GetPoint(c.t, c.lane), c.point);
    }
}

TEST_F(PathLevelTest, ALanesLengthIsItsWholePolyline) {
    PathLevel* road = Road({"0;0|0;1|0;2|0;3|0;4", "0;0|3;4|3;0|0;0", "-1;0|0;0|10;0|12;0|20;0|21;0"});
    EXPECT_EQ(road->points2DCount, 3);
    struct Case {
        int lane;
        float length;
    };
    // Lane 1 adds 5 + 4 + 3 = 12 and lane 2 adds 1 + 10 + 2 + 8 + 1 = 22, although lane 2's curve
    // only runs from x = 0 to x = 20.
    for (Case c : {Case{0, 4}, Case{1, 12}, Case{2, 22}}) {
        SCOPED_TRACE(c.lane);
        EXPECT_FLOAT_EQ(road->DistanceLength[static_cast<size_t>(c.lane)], c.length) << "control points included";
    }
}

TEST_F(PathLevelTest, TheLoadCheckNamesWhatIsWrongWithARoad) {
    Log::SetQuiet(true);
    struct Case {
        const char* what;
        std::vector<std::string> lanes;
        PATH_TYPE kind;
        const char* error;
    };
    // A null error marks a road that must pass; otherwise the text must appear somewhere in the
    // message. Lanes count from 0, and one unreadable point leaves its whole lane with 0 points.
    const Case cases[] = {
        {"good", {"0;0|0;1|0;2|0;3", "1;0|1;1|1;2|1;3"}, PATH_TYPE::SEA, nullptr},
        {"unknown kind", {"0;0|0;1|0;2|0;3"}, static_cast<PATH_TYPE>(3), "unknown road kind 3"},
        {"no lane", {}, PATH_TYPE::AIR, "has no lane"},
        {"three points", {"0;0|0;1|0;2|0;3", "0;0|0;1|0;2"}, PATH_TYPE::GROUND, "lane 1 has 3 points"},
        {"unreadable", {"0;0|zero|0;2|0;3"}, PATH_TYPE::GROUND, "lane 0 has 0 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        bool ok = Road(c.lanes, c.kind)->CheckRoad(error);
        EXPECT_EQ(ok, c.error == nullptr);
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // One curve piece needs four points, so three give the origin instead of a position.
    PathLevel* broken = Road({"0;0|0;1|0;2"});
    EXPECT_EQ(broken->GetPoint(0.5f, 0), (Vec2{0, 0})) << "a short lane is never read past its end";
    EXPECT_EQ(broken->GetPoint(0.5f, 4), (Vec2{0, 0})) << "nor a lane that is not there";
}

TEST_F(PathLevelTest, StartMoneyByLevelNameAndFullHealth) {
    struct Case {
        const char* level;
        int money;
    };
    // The name must match exactly: a cut-off name, a trailing space and an empty name all give 50.
    for (Case c : {Case{"Level 01", 80}, Case{"Level 04", 120}, Case{"Level 08", 85}, Case{"Level 24", 20},
                   Case{"Level 16", 50}, Case{"Level 71 a", 100}, Case{"Level 02", 50}, Case{"Level 10", 50},
                   Case{"Level 0", 50}, Case{"Level 01 ", 50}, Case{"", 50}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(DataLevel::StartCashOf(c.level), c.money);
    }
    auto* data = GameObject::Create("DataLevel")->AddComponent<DataLevel>();
    data->CurrentLevelName = "Level 04";
    EXPECT_EQ(data->StartCash(), 120);
    EXPECT_EQ(data->HealthFull(), 20);
}

TEST_F(PathLevelTest, ThePlacementGridKeepsTowersOffRoadsWaterAndTheEdge) {
    std::string error;
    // The map is centred on the origin, so it spans x −20..20 and y −10..10. The lanes start and
    // end two units beyond its sides.
    auto level = LevelDescription::Read(
        "<level><mapsize>40;20</mapsize>"
        "<water>5;-5|9;-5|9;-1|5;-1</water>"
        "<road name=\"G\" type=\"GROUND\" width=\"2\"><lane>-22;0|-20;0|0;0|20;0|22;0</lane></road>"
        "<road name=\"A\" type=\"AIR\" width=\"2\"><lane>-22;6|-20;6|0;6|20;6|22;6</lane></road></level>",
        "Grid", error);
    ASSERT_TRUE(level) << error;
    // One bit a cell, 16 cells a world unit and 128 bytes a row: cell (320, 160) is byte 160·128 +
    // 320/8 = 20,520. The size is 131,072 bytes of cells plus a closing zero byte that the string
    // counts as its own.
    std::string grid = LevelGrid::Build(*level);
    ASSERT_EQ(grid.size(), 131073u);
    EXPECT_EQ(grid.back(), '\0');
    struct Case {
        const char* what;
        Vec2 at;
        bool buildable;
    };
    // The ground road is 2 wide, so it reaches y = ±1: 0.5 is on it and 1.6 is clear. The water
    // ends at x = 9, yet 9.1 is still refused, so water blocks a little past its outline. The air
    // road blocks nothing beneath it.
    for (Case c : {Case{"open ground", {-5, 4}, true}, Case{"on the road", {-5, 0.5f}, false},
                   Case{"beside the road", {-5, 1.6f}, true}, Case{"under the air road", {-5, 6}, true},
                   Case{"in the water", {7, -3}, false}, Case{"on the shore", {9.1f, -3}, false},
                   Case{"the map's edge band", {-19.5f, 4}, false}, Case{"off the map", {-25, 4}, false},
                   Case{"outside the grid", {-40, 4}, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LevelGrid::IsBuildable(grid, c.at, level->mapSize), c.buildable);
    }
    // The grid counts its cells from the map's lower-left corner, as the placement test does:
    // the origin of a 40 x 20 map is cell (320, 160), byte 20,520, bit 0; the road runs through it.
    EXPECT_EQ(static_cast<unsigned char>(grid[20520]) & 1u, 0u);
    // Two units above it, cell (320, 192), byte 24,616, is open ground.
    EXPECT_EQ(static_cast<unsigned char>(grid[24616]) & 1u, 1u);
}
