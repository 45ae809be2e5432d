// The placement-grid baker: a mask's pixels become the grid's bits, cell p at column p mod 1024
// of row p / 1024 counted from the bottom; masks of the wrong size are refused; the tool's
// command line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devtools/CreateBinaryData.h"
#include "devtools/test.h"
#include "engine/LocalFiles.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/World.h"
#include "engine/GameObject.h"
#include "engine/render/Image.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// The colour channels are unequal and the alpha is full. The mask table also bakes black at alpha
// 1 and expects set bits, so what counts is the alpha, not the colour.
constexpr Pixel kOpaque{10, 200, 30, 255};

// A clear mask with the pixels at (column, row from the bottom) set to a colour.
Image Mask(int width, int height, std::vector<std::pair<int, int>> cells = {}, Pixel colour = kOpaque) {
    Image mask(width, height);
    // Image rows run from the top while the grid counts from the bottom, hence the flip: in a mask
    // 1024 high, cell (9, 1) is drawn at image row 1022. Cells must lie inside the mask, since no
    // range check is made here.
    for (auto [column, row] : cells) mask.At(column, height - 1 - row) = colour;
    return mask;
}

// Returns an empty vector when the bake is refused. A function with a return value can't use
// ASSERT, so the failure is only recorded here and callers check the size before they index.
std::vector<std::uint8_t> BakeGrid(const Image& mask) {
    std::string error;
    auto bytes = CreateBinaryData::Bake(mask, 1024, 1024, error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// The indices and values of the bytes that are not 0.
std::vector<std::pair<size_t, int>> NonZero(const std::vector<std::uint8_t>& bytes) {
    // Values are kept as int so that a failed comparison prints numbers instead of characters. The
    // result says nothing of the total length, so tests check the size separately.
    std::vector<std::pair<size_t, int>> out;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i]) out.emplace_back(i, bytes[i]);
    return out;
}


GameRun Baker(const std::string& args) {
    return RunGame(args, TD_GRIDBAKER);
}

// The tools take their arguments as one string; the quotes keep a path with spaces together as a
// single argument. The path must not contain a single quote itself.
std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

}  // namespace

// Cell p = row * 1024 + column goes to byte p / 8, bit p % 8, lowest bit first. Column 9 of row 1
// is p = 1033: byte 129, bit 1, value 0x02. Columns 0 and 7 of row 0 share byte 0: 0x01 | 0x80 =
// 0x81.
TEST(GridBaker, TheMaskTable) {
    using Bytes = std::vector<std::pair<size_t, int>>;
    Bytes allOpaque;
    // 1024 * 1024 cells at eight to a byte fill 131072 bytes. The extra byte after them is left
    // out of this list because it stays 0 even for a full mask.
    for (size_t i = 0; i < 131072; ++i) allOpaque.emplace_back(i, 0xFF);
    struct Case {
        const char* what;
        Image mask;
        Bytes nonZero;
    };
    const Case cases[] = {
        {"fully transparent", Mask(1024, 1024), {}},
        {"fully opaque", Image(1024, 1024, kOpaque), allOpaque},
        {"column 3 of the bottom row", Mask(1024, 1024, {{3, 0}}), {{0, 0x08}}},
        {"column 9 of row 1: pixel 1033", Mask(1024, 1024, {{9, 1}}), {{129, 0x02}}},
        {"the top right corner: pixel 1048575", Mask(1024, 1024, {{1023, 1023}}), {{131071, 0x80}}},
        {"semi-transparent pixels count", Mask(1024, 1024, {{0, 0}, {7, 0}}, Pixel{0, 0, 0, 1}), {{0, 0x81}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = BakeGrid(c.mask);
        // 131072 bytes of cells plus the one trailing byte. This has to be an ASSERT: calling
        // back() on the empty vector of a refused bake would be undefined.
        ASSERT_EQ(bytes.size(), 131073u);
        EXPECT_EQ(bytes.back(), 0) << "the last byte stays 0";
        EXPECT_EQ(NonZero(bytes), c.nonZero);
    }
}

TEST(GridBaker, AMaskOfAnotherSizeIsRefusedWithAMessage) {
    struct Case {
        int width, height, expectWidth, expectHeight;
        bool accepted;
    };
    // Both dimensions must match exactly; a larger mask is not cropped or scaled. The pair 1024 x
    // 768 is refused or accepted depending only on the size asked for, so the size is not fixed
    // inside Bake.
    for (Case c : {Case{1024, 1024, 1024, 1024, true}, Case{1024, 768, 1024, 1024, false},
                   Case{1023, 1024, 1024, 1024, false}, Case{2048, 2048, 1024, 1024, false},
                   Case{1024, 768, 1024, 768, true}, Case{1024, 1024, 1024, 768, false}, Case{0, 0, 1024, 1024, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " for " << c.expectWidth << " x " << c.expectHeight);
        std::string error;
        auto bytes = CreateBinaryData::Bake(Image(c.width, c.height, kOpaque), c.expectWidth, c.expectHeight, error);
        EXPECT_EQ(bytes.has_value(), c.accepted);
        if (!c.accepted) {
            // The message has to name both sizes, the mask's own and the one expected, so that
            // whoever drew the mask can see what to change.
            EXPECT_NE(error.find(std::to_string(c.width) + " x " + std::to_string(c.height)), std::string::npos) << error;
            EXPECT_NE(error.find(std::to_string(c.expectWidth) + " x " + std::to_string(c.expectHeight)), std::string::npos)
                << error;
        }
    }
}

TEST(GridBaker, TheTestComponentBakesA1024By768Mask) {
    std::string error;
    // The two marked cells are near the start and at the very end of the smaller grid. The top
    // right one is p = 767 * 1024 + 1023 = 786431, which is bit 7 of byte 98303; with the trailing
    // byte the size is 98304 + 1.
    auto bytes = CreateBinaryData::Bake(Mask(1024, 768, {{3, 0}, {1023, 767}}), test::_Width, test::_Height, error);
    ASSERT_TRUE(bytes) << error;
    ASSERT_EQ(bytes->size(), 98305u);
    EXPECT_EQ(NonZero(*bytes), (std::vector<std::pair<size_t, int>>{{0, 0x08}, {98303, 0x80}}));
}

// The two components at their first frame write their files into the data folder; the baker
// logs its three steps, the test component nothing; a mask of the wrong size writes nothing.
TEST(GridBaker, TheComponentsWriteTheirFilesAtTheirFirstFrame) {
    TempDir data;
    // The data folder and the quiet flag are global to the process, so both are put back at the
    // end of the test for the tests that follow.
    Paths::SetDataDir(data.Path());
    Log::SetQuiet(true);
    {
        World world;
        WorldScope scope(world);
        world.BeginBuild();
        auto* baker = GameObject::Create("Baker")->AddComponent<CreateBinaryData>();
        // The texture must be in place before the first frame is stepped, because that is when the
        // component bakes it.
        baker->texture = Mask(1024, 1024, {{9, 1}});
        auto* small = GameObject::Create("Small")->AddComponent<test>();
        small->texture = Mask(1024, 768, {{3, 0}});
        world.EndBuild();
        world.StepFrames(1);
        EXPECT_EQ(CreateBinaryData::OutputPath(), data.Path() / "!EditorFiles" / "BinaryGrid.bytes");
        auto grid = LocalFiles::ReadBytes(CreateBinaryData::OutputPath());
        ASSERT_TRUE(grid);
        EXPECT_EQ(*grid, baker->bufferBytes);
        EXPECT_EQ(NonZero(*grid), (std::vector<std::pair<size_t, int>>{{129, 0x02}}));
        // The buffer has one element per cell, 1024 * 1024, while bufferBytes holds the packed
        // form that is written to the file.
        EXPECT_EQ(baker->buffer.size(), 1048576u);
        auto small_grid = LocalFiles::ReadBytes(data / "byteGrid.bin");
        ASSERT_TRUE(small_grid);
        EXPECT_EQ(small_grid->size(), 98305u);
        EXPECT_EQ(NonZero(*small_grid), (std::vector<std::pair<size_t, int>>{{0, 0x08}}));
    }
    {
        // The block above left a grid file at this same path. Without the deletion, the check that
        // nothing was written would find the old file.
        LocalFiles::Delete(CreateBinaryData::OutputPath());
        // The error count runs on across tests, so only its increase is compared.
        const int errors = Log::ErrorCount();
        World world;
        WorldScope scope(world);
        world.BeginBuild();
        GameObject::Create("Baker")->AddComponent<CreateBinaryData>()->texture = Mask(1024, 768);
        world.EndBuild();
        world.StepFrames(1);
        EXPECT_FALSE(std::filesystem::exists(CreateBinaryData::OutputPath()));
        EXPECT_EQ(Log::ErrorCount(), errors + 1);
        EXPECT_NE(Log::LastError().find("1024 x 768"), std::string::npos) << Log::LastError();
    }
    Paths::ResetToDefaults();
    Log::SetQuiet(false);
}

TEST(GridBakerTool, BakesAMaskFileAndRefusesBadInput) {
    TempDir dir;
    ASSERT_TRUE(Mask(1024, 1024, {{3, 0}}).SavePng((dir / "mask.png").string()));
    ASSERT_TRUE(Mask(1024, 768, {{9, 1}}).SavePng((dir / "small.png").string()));
    // A file that exists but can't be decoded; the missing file is a separate case below, and both
    // must give the same message.
    WriteTestFile(dir / "broken.png", "not a picture");

    GameRun help = Baker("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: gridbaker"), std::string::npos);

    // The test does not create the "out" folder, so the tool has to make it before it can write
    // the grid.
    GameRun baked = Baker(Quoted(dir / "mask.png") + " " + Quoted(dir / "out" / "BinaryGrid.bytes"));
    EXPECT_EQ(baked.exitCode, 0) << baked.output;
    const std::string gridPath = (dir / "out" / "BinaryGrid.bytes").string();
    // A new file: nothing to delete, then written and closed.
    EXPECT_EQ(baked.output.find("Delete "), std::string::npos) << baked.output;
    EXPECT_NE(baked.output.find("Write " + gridPath), std::string::npos) << baked.output;
    EXPECT_NE(baked.output.find("Close " + gridPath), std::string::npos) << baked.output;
    auto bytes = LocalFiles::ReadBytes(dir / "out" / "BinaryGrid.bytes");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(NonZero(*bytes), (std::vector<std::pair<size_t, int>>{{0, 0x08}}));
    // A second run replaces the file and says so.
    GameRun again = Baker(Quoted(dir / "mask.png") + " " + Quoted(dir / "out" / "BinaryGrid.bytes"));
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("Delete " + gridPath), std::string::npos) << again.output;

    // With --test the tool expects a 1024 x 768 mask, the size of the test component. The grid is
    // shorter but rows are still 1024 cells wide, so column 9 of row 1 is byte 129 again.
    GameRun test = Baker("--test " + Quoted(dir / "small.png") + " " + Quoted(dir / "byteGrid.bin"));
    EXPECT_EQ(test.exitCode, 0) << test.output;
    auto small = LocalFiles::ReadBytes(dir / "byteGrid.bin");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), 98305u);
    EXPECT_EQ(NonZero(*small), (std::vector<std::pair<size_t, int>>{{129, 0x02}}));

    // Exit code 1 means the command line was understood but the mask was refused; 2 means the
    // command line itself was wrong. The first two cases swap the masks, so each mode gets the
    // size that belongs to the other.
    struct Bad {
        std::string args;
        int exitCode;
        const char* message;
    };
    for (const Bad& b : {Bad{Quoted(dir / "small.png") + " " + Quoted(dir / "x.bytes"), 1, "1024 x 768"},
                         Bad{"--test " + Quoted(dir / "mask.png") + " " + Quoted(dir / "x.bin"), 1, "1024 x 1024"},
                         Bad{Quoted(dir / "broken.png") + " " + Quoted(dir / "x.bytes"), 1, "cannot read the mask"},
                         Bad{Quoted(dir / "missing.png") + " " + Quoted(dir / "x.bytes"), 1, "cannot read the mask"},
                         Bad{Quoted(dir / "mask.png"), 2, "needs a mask and a grid file"},
                         Bad{"--frobnicate", 2, "unknown option"}}) {
        SCOPED_TRACE(b.args);
        GameRun run = Baker(b.args);
        EXPECT_EQ(run.exitCode, b.exitCode) << run.output;
        EXPECT_NE(run.output.find(b.message), std::string::npos) << run.output;
        // Checked after every case: a refused run must leave no output behind, not even an empty
        // file.
        EXPECT_FALSE(std::filesystem::exists(dir / "x.bytes"));
        EXPECT_FALSE(std::filesystem::exists(dir / "x.bin"));
    }
}

TEST(GridMaskTool, DrawsALevelsMaskFromItsDescriptionAndRefusesBadInput) {
    TempDir dir;
    auto mask = [](const std::string& args) { return RunGame(args, TD_GRIDMASK); };
    GameRun help = mask("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: gridmask"), std::string::npos);

    // The level key contains a space, so it is quoted like the paths. The tool writes below the
    // output folder at levels/<key>/GridMask.png, which is where the picture is loaded from next.
    GameRun drawn = mask("--data '" + std::string(TD_DATA_DIR) + "' --out " + Quoted(dir.Path()) + " 'Level 01'");
    EXPECT_EQ(drawn.exitCode, 0) << drawn.output;
    // The drawn mask has to be 1024 x 1024, the size the baker accepts without --test. Only the
    // size is checked here, not the pixels.
    Image picture = Image::Load((dir / "levels" / "Level 01" / "GridMask.png").string());
    EXPECT_EQ(picture.Width(), 1024);
    EXPECT_EQ(picture.Height(), 1024);

    // As with the baker, 1 stands for a level that can't be drawn and 2 for a wrong command line.
    // A data folder that does not exist counts as the latter, so it gives 2.
    struct Bad {
        std::string args;
        int exitCode;
        const char* message;
    };
    for (const Bad& b : {Bad{"--data '" + std::string(TD_DATA_DIR) + "' --out " + Quoted(dir.Path()) + " 'Level 99'", 1,
                             "level \"Level 99\" has no readable description"},
                         Bad{"--out " + Quoted(dir.Path()) + " 'Level 01'", 2, "needs --data and --out"},
                         Bad{"--data " + Quoted(dir / "nowhere") + " --out " + Quoted(dir.Path()) + " 'Level 01'", 2,
                             "no data folder"},
                         Bad{"--data '" + std::string(TD_DATA_DIR) + "' --out " + Quoted(dir.Path()), 2,
                             "needs at least one level key"},
                         Bad{"--data", 2, "--data needs a folder"}, Bad{"--what", 2, "unknown option"}}) {
        SCOPED_TRACE(b.args);
        GameRun run = mask(b.args);
        EXPECT_EQ(run.exitCode, b.exitCode) << run.output;
        EXPECT_NE(run.output.find(b.message), std::string::npos) << run.output;
    }
}
