// The state dump of a run whose data holds text that is not UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Paths.h"
#include "support/GameProcess.h"

TEST(HeadlessDump, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    TempDir dir;
    // The test edits a wave file, so it works on a copy and leaves the shipped data as it is.
    std::filesystem::copy(Paths::DataDir(), dir / "data", std::filesystem::copy_options::recursive);
    const std::filesystem::path waves = dir / "data" / "levels" / "Level 01" / "waves.xml";
    std::string text;
    {
        std::ifstream in(waves, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t name = text.find("name=\"Soldier_1\"");
    ASSERT_NE(name, std::string::npos);
    // 16 is the length of name="Soldier_1" with its quotes. The byte 0xFE never occurs in valid
    // UTF-8, so the attribute can't be written to JSON unchanged.
    text.replace(name, 16, "name=\"Soldier_\xFE\"");
    std::ofstream(waves, std::ios::binary | std::ios::trunc) << text;

    const std::string dump = (dir / "dump.json").string();
    GameRun run = RunGame("--headless --scene \"Level 01\" --frames 120 --profile \"" + (dir / "profile").string() +
                          "\" --data \"" + (dir / "data").string() + "\" --dump \"" + dump + "\"");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json state = ReadJsonFile(dump);
    ASSERT_TRUE(state.is_object()) << "the dump is whole JSON";
    bool named = false;
    // The group appears as an object named "Wave 1 " plus its own name, where the bytes EF BF BD
    // are the UTF-8 form of U+FFFD, the replacement character.
    for (const auto& o : state["objects"])
        if (o.value("name", "") == "Wave 1 Soldier_\xEF\xBF\xBD") named = true;
    EXPECT_TRUE(named) << "the group named with the byte 0xFE shows a replacement character";
}
