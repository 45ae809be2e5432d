// The grid baker end to end: a mask drawn as a picture file, baked by the tool, read back cell for
// cell by the tower manager and decided on by its placement test; and the shipped levels' grids,
// which the build bakes from their masks.
#include <filesystem>
#include <string>

#include "devtools/CreateBinaryData.h"
#include "devtools/GridMaskPainter.h"
#include "engine/LocalFiles.h"
#include "engine/Paths.h"
#include "engine/render/Image.h"
#include "level/LevelDescription.h"
#include "level/LevelGrid.h"
#include <cstdlib>
#include "support/TempDir.h"
#include "tests/towers/TowerFixture.h"

namespace {

bool Bit(const std::string& grid, size_t cell) {
    return (static_cast<unsigned char>(grid[cell / 8]) >> (cell % 8)) & 1u;
}

}  // namespace

struct GridRoundTrip : TowerLevelTest {};

TEST_F(GridRoundTrip, ABakedMaskReadsBackCellForCellInThePlacementTest) {
    // Buildable ground: a disc of radius 6 world units round (4, -3), with a transparent pixel
    // punched in every 37th cell of its left part (x below 2), and a lone opaque pixel in each
    // corner of the map.
    const Vec2 centre{4, -3};
    Image mask(1024, 1024);
    auto set = [&](int column, int row) { mask.At(column, 1023 - row) = Pixel{92, 150, 64, 255}; };
    for (int row = 0; row < 1024; ++row)
        for (int column = 0; column < 1024; ++column) {
            const float x = (column + 0.5f) / 16 - 32, y = (row + 0.5f) / 16 - 32;
            const size_t cell = static_cast<size_t>(column) + static_cast<size_t>(row) * 1024;
            if (Vec2::Distance({x, y}, centre) < 6 && (x >= 2 || cell % 37 != 0)) set(column, row);
        }
    for (auto [column, row] : {std::pair{0, 0}, {1023, 0}, {0, 1023}, {1023, 1023}}) set(column, row);

    TempDir dir;
    ASSERT_TRUE(mask.SavePng((dir / "GridMask.png").string()));
    std::string command = std::string(TD_GRIDBAKER) + " '" + (dir / "GridMask.png").string() + "' '" +
                          (dir / "BinaryGrid.bytes").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto bytes = LocalFiles::ReadBytes(dir / "BinaryGrid.bytes");
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 131073u);

    data->BinaryGrid.assign(bytes->begin(), bytes->end());
    manager->InitGridMap();
    int mismatches = 0, buildable = 0;
    for (int row = 0; row < 1024; ++row)
        for (int column = 0; column < 1024; ++column) {
            const bool opaque = mask.At(column, 1023 - row).a != 0;
            // The cell's centre in world units, as the tower manager turns a position into a cell.
            const Vec2 world{(column + 0.5f) / 16 - 32, (row + 0.5f) / 16 - 32};
            const Vec2 cell = EngineTower::GridCell(world, {64, 64});
            if (manager->CheckGridArray(cell.x, cell.y) != opaque) ++mismatches;
            buildable += opaque;
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(buildable, 20000);

    // The placement test on that grid: inside the disc on whole cells a tower stands; over the
    // disc's edge, or with a punched cell under its footprint, it does not.
    struct Case {
        const char* what;
        Vec2 at;
        bool pass;
    };
    // A punched cell near (0, -3), in the disc's left part.
    const size_t near = 512 + 464 * 1024, punched = near - near % 37;
    const Vec2 hole{(static_cast<float>(punched % 1024) + 0.5f) / 16 - 32, (static_cast<float>(punched / 1024) + 0.5f) / 16 - 32};
    for (Case c : {Case{"the disc's right part", {6.01f, -3.01f}, true}, Case{"across the disc's edge", {9.5f, -3}, false},
                   Case{"outside the disc", {-20, 20}, false}, Case{"a punched cell under the centre", hole, false}}) {
        SCOPED_TRACE(c.what);
        Tower* tower = Create("TOWER_MACHINE_GUN", c.at);
        tower->VirtualPosition = c.at;
        tower->Dictionary_CurrentValue["baseRadius"] = 0.5f;
        EXPECT_EQ(manager->CheckSetTowerOnMap(tower, false), c.pass);
        GameObject::Destroy(tower->gameObject());
        world.StepFrames(1);
    }
}

// Every shipped level's grid is the baker's output for the mask the build drew, and that mask
// follows the level's own rule of where a tower may stand, cell for cell.
TEST(ShippedGrids, TheBuildBakesEachLevelsGridFromItsMask) {
    Paths::SetDataDir(TD_DATA_DIR);
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TD_DATA_DIR) / "levels")) {
        const std::string key = entry.path().filename().string();
        if (!std::filesystem::exists(entry.path() / "level.xml")) continue;
        SCOPED_TRACE(key);
        ++levels;
        const std::filesystem::path folder = std::filesystem::path(TD_GENERATED_DIR) / "levels" / key;
        Image mask = Image::Load((folder / "GridMask.png").string());
        ASSERT_EQ(mask.Width(), 1024);
        ASSERT_EQ(mask.Height(), 1024);
        auto grid = LocalFiles::ReadBytes(folder / "BinaryGrid.bytes");
        ASSERT_TRUE(grid);
        std::string error;
        auto baked = CreateBinaryData::Bake(mask, 1024, 1024, error);
        ASSERT_TRUE(baked) << error;
        EXPECT_EQ(*grid, *baked);

        auto level = LevelDescription::Load(key);
        ASSERT_TRUE(level);
        const std::string rule = LevelGrid::Build(*level);
        ASSERT_EQ(rule.size(), grid->size());
        int mismatches = 0;
        for (size_t cell = 0; cell < 1024u * 1024u; ++cell)
            if (Bit(rule, cell) != (((*grid)[cell / 8] >> (cell % 8)) & 1u)) ++mismatches;
        EXPECT_EQ(mismatches, 0);
        // The band along the map's edge is never buildable; the first cell is in it.
        EXPECT_FALSE(Bit(rule, 0));
    }
    EXPECT_GE(levels, 6);
    Paths::ResetToDefaults();
}
