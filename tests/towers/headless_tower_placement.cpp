// The placement test of a tower being dragged: the grid under its centre and footprint, and the
// spacing to the towers already standing.
#include "tests/towers/TowerFixture.h"

#include "engine/scene/LineRenderer.h"

namespace {

// A 64 x 64 map's grid with every cell set but those `clear` says.
template <class F>
std::string Grid(F&& clear) {
    std::string grid(131073, '\0');
    for (int row = 0; row < 1024; ++row)
        for (int column = 0; column < 1024; ++column)
            if (!clear(column, row)) {
                const size_t i = static_cast<size_t>(column) + static_cast<size_t>(row) * 1024;
                grid[i / 8] = static_cast<char>(static_cast<unsigned char>(grid[i / 8]) | (1u << (i % 8)));
            }
    return grid;
}

std::string FullGrid() {
    return Grid([](int, int) { return false; });
}

}  // namespace

struct TowerPlacementTest : TowerLevelTest {
    void UseGrid(std::string grid) {
        data->BinaryGrid = std::move(grid);
        manager->InitGridMap();
    }
    // A machine gun being dragged to a point, with a footprint radius of its own.
    Tower* Dragged(Vec2 at, float baseRadius) {
        Tower* t = Create("TOWER_MACHINE_GUN", at);
        t->VirtualPosition = at;
        t->Dictionary_CurrentValue["baseRadius"] = baseRadius;
        return t;
    }
    static Color CircleColour(const Tower* t) { return t->radarLineBase->startColor; }
};

TEST_F(TowerPlacementTest, TheCentreAndEachOfTheEightFootprintPointsMustBeBuildable) {
    // A tower of radius 1 at the origin: centre cell (512, 512), footprint 16 cells out. Clearing
    // the cell under one footprint point at a time fails the test; clearing a cell between two
    // points does not.
    struct Case {
        const char* what;
        int column, row;
        bool pass;
    };
    for (Case c : {Case{"nothing cleared", -1, -1, true}, Case{"the centre", 512, 512, false},
                   Case{"the point at 0 degrees", 528, 512, false}, Case{"the point at 90 degrees", 512, 528, false},
                   Case{"the point at 180 degrees", 496, 512, false}, Case{"the point at 225 degrees", 500, 500, false},
                   Case{"a cell between the points", 526, 518, true}}) {
        SCOPED_TRACE(c.what);
        UseGrid(Grid([&](int column, int row) { return column == c.column && row == c.row; }));
        Tower* t = Dragged({0.01f, 0.01f}, 1);
        EXPECT_EQ(manager->CheckSetTowerOnMap(t, false), c.pass);
        EXPECT_EQ(CircleColour(t), c.pass ? t->radarSuccess : t->radarError);
        GameObject::Destroy(t->gameObject());
        Steps(1);
    }
}

TEST_F(TowerPlacementTest, TheFootprintKeepsInsideTheGridAndItsRightEdgeIsOutside) {
    UseGrid(FullGrid());
    // Radius 1 (16 cells): a centre at column 1008 puts the first footprint point at exactly
    // 1024, which passes the bounds but lies outside the grid; 0.05 units to the left it passes.
    struct Case {
        const char* what;
        Vec2 at;
        bool pass;
    };
    for (Case c : {Case{"footprint at x = 1024", {31, 0}, false}, Case{"footprint inside", {30.95f, 0}, true},
                   Case{"footprint below row 1", {0, -31}, false}, Case{"footprint just above row 1", {0, -30.9f}, true},
                   Case{"centre off the map", {40, 0}, false}}) {
        SCOPED_TRACE(c.what);
        Tower* t = Dragged(c.at, 1);
        EXPECT_EQ(manager->CheckSetTowerOnMap(t, false), c.pass);
        GameObject::Destroy(t->gameObject());
        Steps(1);
    }
}

TEST_F(TowerPlacementTest, TowersKeepTheSumOfTheirFootprintsApartAndNeverMeetThemselves) {
    UseGrid(FullGrid());
    Tower* standing = Place("TOWER_MACHINE_GUN", {0, 0});
    standing->Dictionary_CurrentValue["baseRadius"] = 0.5f;
    EXPECT_TRUE(manager->CheckSetTowerOnMap(standing, false)) << "a registered tower is not compared with itself";
    struct Case {
        float distance;
        bool pass;
    };
    for (Case c : {Case{1.0f, true}, Case{0.99f, false}, Case{3, true}}) {
        SCOPED_TRACE(c.distance);
        Tower* t = Dragged({c.distance, 0}, 0.5f);
        EXPECT_EQ(manager->CheckSetTowerOnMap(t, false), c.pass);
        GameObject::Destroy(t->gameObject());
        Steps(1);
    }
}

TEST_F(TowerPlacementTest, WithoutAGridEveryPlaceFailsAndANullTowerLeavesNothing) {
    Tower* t = Dragged({0, 0}, 1);
    EXPECT_FALSE(manager->CheckSetTowerOnMap(t, false));
    EXPECT_EQ(CircleColour(t), t->radarError);
    UseGrid(FullGrid());
    EXPECT_TRUE(manager->CheckSetTowerOnMap(t, false));
    // The level data's grid emptied later: nothing is placed any more.
    data->BinaryGrid.clear();
    EXPECT_FALSE(manager->CheckSetTowerOnMap(t, false));
    EXPECT_FALSE(manager->CheckSetTowerOnMap(nullptr, false));
}
