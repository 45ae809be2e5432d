// The level and wave code generator: five text files of table initialisers in an output folder
// that it creates, every row keeping its numbers, with their exact spacing; its command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/GenerateLevel.h"
#include "engine/Random.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// getline drops the newline and gives no empty entry after a final one, so a text of 44 ended
// lines counts as 44. A carriage return would stay in the line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// std::stoi throws on an empty field, so a doubled comma such as "15,,16" ends the test with an
// exception, although the wave pattern below would let it through.
std::vector<int> Numbers(const std::string& joined) {
    std::vector<int> out;
    std::istringstream in(joined);
    for (std::string part; std::getline(in, part, ',');) out.push_back(std::stoi(part));
    return out;
}

// Zero marks an empty slot in the table. It is left out here just as the written rows are expected
// to leave it out, and the rest keep their table order.
std::vector<int> RowNumbers(int row) {
    std::vector<int> out;
    for (int v : GenerateLevel::Table()[static_cast<size_t>(row)])
        if (v != 0) out.push_back(v);
    return out;
}


// The arguments travel as one string, so callers wrap each path in single quotes to keep it one
// argument.
GameRun LevelGen(const std::string& args) {
    return RunGame(args, TD_LEVELGEN);
}

}  // namespace

TEST(GenerateLevel, WritesTheFiveFilesWithTheirExactSpacing) {
    TempDir dir;
    // None of the three nested folders exists yet, so Generate has to create the whole chain.
    const auto folder = dir / "not" / "there" / "yet";
    // A fixed seed makes the shuffle and the road draws repeat, so the checks on reordering and on
    // the number of ones give the same answer each run.
    Random::InitState(3);
    ASSERT_TRUE(GenerateLevel::Generate(folder));

    const std::string wave = ReadTestFile(folder / "LEVEL_GENERATE_WAVE.TXT");
    ASSERT_FALSE(wave.empty());
    EXPECT_EQ(wave.back(), '\n');
    EXPECT_EQ(wave.find('\r'), std::string::npos);
    const std::vector<std::string> waveLines = Lines(wave);
    ASSERT_EQ(waveLines.size(), 44u);
    // The raw string needs its own delimiter because the pattern holds a bracket followed by a
    // quote, which would end a plain one. Within it, \t is the regex escape for a tab.
    const std::regex waveLine(R"re(arrayWaves\[0\]\.WAVES\[(\d+)\] \t= "([0-9,]+)";)re");
    bool anyReordered = false;
    for (int i = 0; i < 44; ++i) {
        SCOPED_TRACE(waveLines[static_cast<size_t>(i)]);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(waveLines[static_cast<size_t>(i)], m, waveLine));
        EXPECT_EQ(std::stoi(m[1]), i);
        std::vector<int> got = Numbers(m[2]), expected = RowNumbers(i);
        // One row may come out of its swaps in its old order, so the test asks for a change in at
        // least one of the 44 rows.
        if (got != expected) anyReordered = true;
        // Sorting both sides compares the rows as bags of numbers: order is ignored, but a lost,
        // added or doubled number still shows.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << "the row keeps its numbers";
        if (i >= 36) {
            for (int v : got) EXPECT_TRUE(v == 15 || v == 16 || v == 17 || v == 26 || v == 27) << v;
        }
    }
    EXPECT_TRUE(anyReordered);
    // Four commas mean five numbers in this row.
    EXPECT_EQ(std::count(waveLines[6].begin(), waveLines[6].end(), ','), 4) << waveLines[6];

    const std::regex roadLine(R"re(THE_WAVES_PATH\[(\d+),(\d)\] \t= ([01]);)re");
    int ones = 0;
    for (int j = 0; j < 4; ++j) {
        const std::vector<std::string> lines = Lines(ReadTestFile(folder / ("LEVEL_GENERATE_ROAD_" + std::to_string(j) + ".TXT")));
        ASSERT_EQ(lines.size(), 30u) << j;
        for (int k = 0; k < 30; ++k) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(lines[static_cast<size_t>(k)], m, roadLine)) << lines[static_cast<size_t>(k)];
            EXPECT_EQ(std::stoi(m[1]), k);
            EXPECT_EQ(std::stoi(m[2]), j);
            ones += m[3] == "1";
        }
    }
    // Of the 120 draws about 60 should be ones. The wide limits catch a draw that is stuck or
    // heavily skewed, not a small bias.
    EXPECT_GT(ones, 20);
    EXPECT_LT(ones, 100);
    const std::string road2 = ReadTestFile(folder / "LEVEL_GENERATE_ROAD_2.TXT");
    // The first 23 characters stop just before the digit, so this pins the space, the tab and the
    // blank after the equals sign whatever was drawn.
    EXPECT_EQ(road2.substr(0, 23), "THE_WAVES_PATH[0,2] \t= ");
}

TEST(GenerateLevel, TheDrawsComeFromTheGameGeneratorInTheirOrder) {
    // The swaps first, row by row (two distinct slots, the second drawn again until it differs),
    // then 30 road draws a road: the same seed gives the same lines as this replay of the draws.
    Random::InitState(42);
    GenerateLevel::WaveTable table = GenerateLevel::Table();
    for (auto& row : table)
        for (int n = 0; n < 30; ++n) {
            // The two declarators run in order, so u takes the first draw and v the second.
            // Swapping them would change which slots the stream picks.
            int u = Random::Range(0, 5), v = Random::Range(0, 5);
            while (v == u) v = Random::Range(0, 5);
            std::swap(row[static_cast<size_t>(u)], row[static_cast<size_t>(v)]);
        }
    std::vector<int> roads;
    // Four roads of 30 draws follow one another in the stream, so road j begins at index j * 30.
    for (int i = 0; i < 120; ++i) roads.push_back(Random::Range(0, 2));

    // Seeding again rewinds the stream, so the generator starts from the same draw as the replay
    // above.
    Random::InitState(42);
    const auto waves = GenerateLevel::WaveLines(GenerateLevel::Shuffle(GenerateLevel::Table()));
    EXPECT_EQ(waves, GenerateLevel::WaveLines(table));
    // The roads must be asked for from 0 to 3, after the shuffle, because each call takes the next
    // 30 draws from the shared generator.
    for (int j = 0; j < 4; ++j) {
        const auto lines = GenerateLevel::RoadLines(j);
        ASSERT_EQ(lines.size(), 30u);
        for (int k = 0; k < 30; ++k)
            EXPECT_EQ(lines[static_cast<size_t>(k)], "THE_WAVES_PATH[" + std::to_string(k) + "," + std::to_string(j) + "] \t= " +
                                                         std::to_string(roads[static_cast<size_t>(j * 30 + k)]) + ";");
    }
}

TEST(GenerateLevelTool, WritesIntoTheFolderItIsGivenAndRefusesBadInput) {
    TempDir dir;
    GameRun help = LevelGen("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: levelgen"), std::string::npos);

    GameRun first = LevelGen("--seed 5 '" + (dir / "a" / "b").string() + "'");
    EXPECT_EQ(first.exitCode, 0) << first.output;
    GameRun second = LevelGen("--seed 5 '" + (dir / "c").string() + "'");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    for (const char* file : {"LEVEL_GENERATE_WAVE.TXT", "LEVEL_GENERATE_ROAD_0.TXT", "LEVEL_GENERATE_ROAD_3.TXT"}) {
        SCOPED_TRACE(file);
        // Two empty texts would also compare equal, so the first folder's file must hold something
        // before the match means anything.
        EXPECT_FALSE(ReadTestFile(dir / "a" / "b" / file).empty());
        EXPECT_EQ(ReadTestFile(dir / "a" / "b" / file), ReadTestFile(dir / "c" / file));
    }

    // A plain file cannot have a folder beneath it, which makes creating "plain/sub" fail whatever
    // rights the test runs with.
    WriteTestFile(dir / "plain", "a file, not a folder");
    struct Bad {
        std::string args;
        int exitCode;
        const char* message;
    };
    // Exit code 2 stands for a command line that cannot be used, and 1 for a good command line
    // whose folder cannot be made.
    for (const Bad& b : {Bad{"", 2, "needs an output folder"}, Bad{"--seed", 2, "--seed needs a number"},
                         Bad{"--seed x1 out", 2, "whole number"}, Bad{"--wat out", 2, "unknown option"},
                         Bad{"one two", 2, "one output folder only"},
                         Bad{"'" + (dir / "plain" / "sub").string() + "'", 1, "cannot create the output folder"}}) {
        SCOPED_TRACE(b.args);
        GameRun run = LevelGen(b.args);
        EXPECT_EQ(run.exitCode, b.exitCode) << run.output;
        EXPECT_NE(run.output.find(b.message), std::string::npos) << run.output;
    }
}
