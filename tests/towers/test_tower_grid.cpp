// The placement grid's cell arithmetic and its reading by the tower manager.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Image.h"
#include "towers/EngineTower.h"
#include "towers/PlacementGridSprite.h"

namespace {

constexpr size_t kGridBytes = 131072;

std::string GridWithCell(long long index, size_t bytes = kGridBytes) {
    std::string grid(bytes, '\0');
    grid[static_cast<size_t>(index / 8)] = static_cast<char>(1u << (index % 8));
    return grid;
}

struct TowerGridTest : ::testing::Test {
    World world;
    WorldScope scope{world};
    EngineTower* manager = nullptr;

    void SetUp() override {
        world.BeginBuild();
        manager = GameObject::Create("EngineTower")->AddComponent<EngineTower>();
        world.EndBuild();
    }

    bool Read(Vec2 position, Vec2 mapSize = {64, 64}) const {
        Vec2 cell = EngineTower::GridCell(position, mapSize);
        return manager->CheckGridArray(cell.x, cell.y);
    }
};

}  // namespace

TEST_F(TowerGridTest, APositionNamesItsCellByteAndBit) {
    struct Case {
        Vec2 position;
        int column, row;
        long long index;
        int byte, bit;
    };
    for (Case c : {Case{{0, 0}, 512, 512, 524800, 65600, 0}, Case{{3.3f, -7.1f}, 564, 398, 408116, 51014, 4},
                   Case{{-32, -32}, 0, 0, 0, 0, 0}, Case{{31.99f, 31.99f}, 1023, 1023, 1048575, 131071, 7},
                   Case{{-32.02f, 0}, 0, 512, 524288, 65536, 0}}) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
        Vec2 cell = EngineTower::GridCell(c.position, {64, 64});
        EXPECT_EQ(static_cast<int>(cell.x), c.column);
        EXPECT_EQ(static_cast<int>(cell.y), c.row);
        EXPECT_EQ(c.column + c.row * 1024LL, c.index);
        EXPECT_EQ(c.index / 8, c.byte);
        EXPECT_EQ(c.index % 8, c.bit);
        // Only that one bit set: the position reads it, its neighbours in both axes do not.
        manager->BitsGridByteArray = GridWithCell(c.index);
        EXPECT_TRUE(manager->CheckGridArray(cell.x, cell.y));
        EXPECT_TRUE(Read(c.position));
        const float column = static_cast<float>(c.column), row = static_cast<float>(c.row);
        EXPECT_TRUE(manager->CheckGridArray(column + 0.99f, row + 0.99f));
        EXPECT_FALSE(manager->CheckGridArray(column + 1, row));
        EXPECT_FALSE(manager->CheckGridArray(column, row + 1));
        if (c.column > 0) {
            EXPECT_FALSE(manager->CheckGridArray(column - 1, row));
        }
    }
}

TEST_F(TowerGridTest, TheMapSizePlacesTheGridAtTheMapsLowerLeftCorner) {
    // On a 40 x 23 map the corner (-20, -11.5) is cell (0, 0); the scale stays 16 cells a unit.
    manager->BitsGridByteArray = GridWithCell(0);
    EXPECT_TRUE(Read({-20, -11.5f}, {40, 23}));
    EXPECT_TRUE(Read({-19.95f, -11.45f}, {40, 23}));
    EXPECT_FALSE(Read({-19.9f, -11.5f}, {40, 23}));
    EXPECT_FALSE(Read({-20, -11.5f}, {64, 64}));
}

TEST_F(TowerGridTest, ACellOutsideTheGridIsNeverBuildableEvenWhereTheNextRowIsSet) {
    // Column 1024 of row 9 would be index 1024 + 9 x 1024, which is column 0 of row 10.
    const long long nextRowStart = 10 * 1024;
    manager->BitsGridByteArray = GridWithCell(nextRowStart);
    EXPECT_TRUE(manager->CheckGridArray(0, 10));
    struct Case {
        const char* what;
        float x, y;
    };
    for (Case c : {Case{"past the right edge", 1024, 9}, Case{"far past the right edge", 1024 + 1024, 8},
                   Case{"left of the left edge", -1, 10}, Case{"below the grid", 0, -1},
                   Case{"above the grid", 0, 1024}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(manager->CheckGridArray(c.x, c.y));
    }
    // A world position just right of a 64-unit map is outside too.
    manager->BitsGridByteArray = GridWithCell(513 * 1024);
    EXPECT_FALSE(Read({32.01f, 0}));
    EXPECT_TRUE(Read({-32, 0.01f + 1.f / 16}));
}

TEST_F(TowerGridTest, TheBakersExtraByteChangesNoCellAndMissingDataReadsClear) {
    const long long last = 1048575;
    manager->BitsGridByteArray = GridWithCell(last, kGridBytes);
    const bool shortRead = manager->CheckGridArray(1023, 1023);
    manager->BitsGridByteArray = GridWithCell(last, kGridBytes + 1);
    EXPECT_EQ(manager->CheckGridArray(1023, 1023), shortRead);
    EXPECT_TRUE(shortRead);
    // A grid cut short reads clear past its end; an empty one everywhere.
    manager->BitsGridByteArray = std::string(100, '\xff');
    EXPECT_TRUE(manager->CheckGridArray(799, 0));
    EXPECT_FALSE(manager->CheckGridArray(800, 0));
    manager->BitsGridByteArray.clear();
    EXPECT_FALSE(manager->CheckGridArray(0, 0));
}

TEST(PlacementGridPicture, ShowsTheMapsBlockedCellsTintedWithTheBottomRowAtTheBottom) {
    // A 2 x 1 unit map: 32 x 16 cells. Only cell (0, 0), the lower-left one, is blocked, and cell
    // (31, 15), the upper-right one; a cell past the map's width is not drawn.
    std::string grid(131072, '\xff');
    auto clear = [&grid](int column, int row) {
        size_t i = static_cast<size_t>(column) + static_cast<size_t>(row) * 1024;
        grid[i / 8] = static_cast<char>(static_cast<unsigned char>(grid[i / 8]) & ~(1u << (i % 8)));
    };
    clear(0, 0);
    clear(31, 15);
    Image picture = PlacementGridSprite::Paint(grid, {2, 1});
    ASSERT_EQ(picture.Width(), 32);
    ASSERT_EQ(picture.Height(), 16);
    const Pixel blocked = Pixel::FromColor(PlacementGridSprite::Blocked);
    EXPECT_EQ(picture.At(0, 15), blocked) << "the lower-left cell is the picture's bottom-left pixel";
    EXPECT_EQ(picture.At(31, 0), blocked);
    int tinted = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) tinted += picture.At(x, y).a > 0;
    EXPECT_EQ(tinted, 2) << "buildable cells stay clear";
    // Without a grid every cell is blocked.
    Image none = PlacementGridSprite::Paint("", {2, 1});
    EXPECT_EQ(none.At(10, 10), blocked);
}
