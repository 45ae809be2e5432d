/*
 * Writes, reads, lists and deletes real files inside a TempDir that each test makes for itself.
 * Where a test is about one LocalFiles call, ReadTestFile and WriteTestFile handle the other side,
 * so that a mistake shared by reading and writing cannot cancel itself out. Failures are expected
 * as an empty optional or false, plus one logged error each.
 */
#include "engine/LocalFiles.h"
#include "engine/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(LocalFiles, WritesAndReadsBytesAndText) {
    TempDir dir;
    // 0x20001 is one byte more than 128 KiB, so copying in blocks of a power of two leaves a short
    // last block. The pattern repeats every 251 bytes, which does not line up with such blocks, so
    // a swapped or repeated block shows.
    std::vector<std::uint8_t> bytes(0x20001);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 31 % 251);
    bytes.back() = 0;
    // Neither folder exists yet; WriteBytes has to create both.
    fs::path grid = dir / "new/folder/grid.bytes";
    ASSERT_TRUE(LocalFiles::WriteBytes(grid, bytes));
    EXPECT_EQ(LocalFiles::ReadBytes(grid), bytes);

    // The length 13 (4 + 1 + 8) is given because a plain C string would end at the nul.
    ASSERT_TRUE(LocalFiles::WriteText(dir / "a.txt", std::string("line\0with nul", 13)));
    EXPECT_EQ(LocalFiles::ReadText(dir / "a.txt"), std::string("line\0with nul", 13));
    ASSERT_TRUE(LocalFiles::WriteText(dir / "empty.txt", ""));
    EXPECT_EQ(LocalFiles::ReadText(dir / "empty.txt"), "");
}

TEST(LocalFiles, ReplacesAFileWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    fs::path file = dir / "levels.txt";
    // Much longer than what follows, so any old text left behind the new would show.
    ASSERT_TRUE(LocalFiles::WriteText(file, std::string(100000, 'x')));
    ASSERT_TRUE(LocalFiles::WriteLines(file, {"first", "second"}));
    EXPECT_EQ(ReadTestFile(file), "first\nsecond\n");
    ASSERT_TRUE(LocalFiles::WriteLines(file, {"a", "b"}, "\r\n"));
    EXPECT_EQ(ReadTestFile(file), "a\r\nb\r\n");
    EXPECT_EQ(LocalFiles::ListFiles(dir.Path()), std::vector<fs::path>{file});
}

TEST(LocalFiles, ReportsWhatItCannotDo) {
    TempDir dir;
    WriteTestFile(dir / "file", "x");
    Log::SetQuiet(true);
    int before = Log::ErrorCount();
    EXPECT_FALSE(LocalFiles::ReadBytes(dir / "missing").has_value());
    EXPECT_FALSE(LocalFiles::ReadText(dir.Path()).has_value());  // a folder
    // A plain file stands where a folder would be needed, so the write must fail and leave that
    // file as it was.
    EXPECT_FALSE(LocalFiles::WriteText(dir / "file" / "below a file", "x"));
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), before + 3);
    EXPECT_EQ(ReadTestFile(dir / "file"), "x");
}

TEST(LocalFiles, DeletesAFile) {
    TempDir dir;
    WriteTestFile(dir / "grid.bytes", "x");
    EXPECT_TRUE(LocalFiles::Delete(dir / "grid.bytes"));
    EXPECT_FALSE(fs::exists(dir / "grid.bytes"));
    // Deleting a file that is already gone counts as success.
    EXPECT_TRUE(LocalFiles::Delete(dir / "grid.bytes"));
}

TEST(LocalFiles, ListsFilesByPattern) {
    TempDir dir;
    for (const char* name : {"Level 01.txt", "Level 02.txt", "Level 10.txt", "Level 1.txt", "notes.md", ".hidden.txt",
                             "sub/Level 03.txt"})
        WriteTestFile(dir / name, "");
    auto names = [&](std::string_view pattern, bool recursive) {
        std::vector<std::string> result;
        for (const fs::path& file : LocalFiles::ListFiles(dir.Path(), pattern, recursive))
            result.push_back(file.lexically_relative(dir.Path()).generic_string());
        return result;
    };
    EXPECT_EQ(names("Level ??.txt", false), (std::vector<std::string>{"Level 01.txt", "Level 02.txt", "Level 10.txt"}));
    // A star does not match a leading dot, and "Level 1.txt" sorts before "Level 10.txt" because
    // '.' comes before '0'.
    EXPECT_EQ(names("*.txt", false),
              (std::vector<std::string>{"Level 01.txt", "Level 02.txt", "Level 1.txt", "Level 10.txt"}));
    // The pattern is matched against the file name alone, so it also finds the file in sub.
    EXPECT_EQ(names("Level 0[1-3].txt", true),
              (std::vector<std::string>{"Level 01.txt", "Level 02.txt", "sub/Level 03.txt"}));
    EXPECT_TRUE(LocalFiles::ListFiles(dir / "missing").empty());
}
