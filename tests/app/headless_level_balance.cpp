// The balance of every level that ships: each folder of data/levels is played headless through the
// game binary. For each level, as ctest entries of their own so that they run side by side:
//  - it loads and refuses nothing: no error or warning in the output, its roads, waves and
//    placement grid read, and its key is one of the level list's;
//  - its shipped play script (scripts/play/<key lower-cased, without blanks>-win.jsonl) wins it at
//    easy and at medium with the script's seed by the script's end frame;
//  - calling every wave as early as the wave button allows and building nothing loses it at easy.
// A play script's comment header says what it does and holds two lines the harness reads:
// "# seed: N" (the run's seed) and "# end frame: N" (a frame by which the level has been won at
// both difficulties). The list of level folders is compiled in (see tests/CMakeLists.txt), so a
// new folder rebuilds this program and reaches the test list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/PlayerProfile.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> LevelFolders() {
    std::vector<std::string> keys;
    std::stringstream all(TD_LEVEL_FOLDERS);
    for (std::string key; std::getline(all, key, '|');)
        if (!key.empty()) keys.push_back(key);
    return keys;
}

// "Level 71 a" -> "level71a": the name of the level's play script.
std::string Slug(const std::string& key) {
    std::string slug;
    for (char c : key)
        if (c != ' ') slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return slug;
}

std::filesystem::path LevelFolder(const std::string& key) {
    return std::filesystem::path(TD_DATA_DIR) / "levels" / key;
}

struct PlayScript {
    std::filesystem::path path;
    long seed = -1;
    long endFrame = -1;
};

// The level's shipped play script and the two values of its header; none when there is no script.
std::optional<PlayScript> FindPlayScript(const std::string& key) {
    PlayScript script;
    script.path = std::filesystem::path(TD_PLAY_SCRIPTS_DIR) / (Slug(key) + "-win.jsonl");
    std::ifstream in(script.path);
    if (!in) return std::nullopt;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#", 0) != 0) continue;
        for (auto [prefix, value] : {std::pair<const char*, long*>{"# seed:", &script.seed},
                                     std::pair<const char*, long*>{"# end frame:", &script.endFrame}})
            if (line.rfind(prefix, 0) == 0) *value = std::atol(line.c_str() + std::strlen(prefix));
    }
    return script;
}

const nlohmann::json* Find(const nlohmann::json& dump, const std::string& name) {
    if (!dump.is_object()) return nullptr;
    for (const auto& o : dump["objects"])
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// The ends of levels the run went through, as the level report holds them.
nlohmann::json Endings(const nlohmann::json& dump) {
    const nlohmann::json* report = Find(dump, "LevelReport");
    return report ? (*report)["fields"].value("endings", nlohmann::json::array()) : nlohmann::json::array();
}

// The lines of the output that report an error or a warning.
std::string Complaints(const std::string& output) {
    std::string found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[error]", 0) == 0 || line.rfind("[warning]", 0) == 0) found += line + '\n';
    return found;
}

struct Played {
    GameRun run;
    nlohmann::json dump;
};

// Plays the level from a fresh profile at the difficulty, with the input script and seed.
Played Play(const std::string& key, const std::string& difficulty, const std::filesystem::path& script, long seed,
            long frames, const TempDir& dir) {
    MakeProfile(dir / "profile", [&](UserDataList& player) { player.SelectedDifficulty = difficulty; });
    Played p;
    p.run = RunGame("--headless --scene \"" + key + "\" --seed " + std::to_string(seed) + " --input \"" +
                    script.string() + "\" --frames " + std::to_string(frames) + " --dump \"" +
                    (dir / "dump.json").string() + "\" --profile \"" + (dir / "profile").string() + "\"");
    p.dump = ReadJsonFile(dir / "dump.json");
    return p;
}

class LevelBalance : public testing::TestWithParam<std::string> {
protected:
    // Plays the level's script at the difficulty and checks that it is won by its end frame.
    void WinsAt(const std::string& difficulty) {
        const std::string& key = GetParam();
        std::optional<PlayScript> script = FindPlayScript(key);
        ASSERT_TRUE(script) << "level \"" << key << "\" has no play script " << Slug(key) << "-win.jsonl in "
                            << TD_PLAY_SCRIPTS_DIR;
        ASSERT_GE(script->seed, 0) << script->path << ": no \"# seed: N\" line";
        ASSERT_GT(script->endFrame, 0) << script->path << ": no \"# end frame: N\" line";

        TempDir dir;
        Played p = Play(key, difficulty, script->path, script->seed, script->endFrame, dir);
        ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
        ASSERT_TRUE(p.dump.is_object()) << p.run.output;
        EXPECT_EQ(p.run.output.find("lost at wave"), std::string::npos) << p.run.output;
        const nlohmann::json endings = Endings(p.dump);
        ASSERT_EQ(endings.size(), 1u) << "the level did not end by frame " << script->endFrame << ": "
                                      << endings.dump(1) << '\n'
                                      << p.run.output;
        const nlohmann::json& end = endings[0];
        EXPECT_EQ(end["level"], key);
        EXPECT_EQ(end["difficulty"], difficulty);
        ASSERT_EQ(end["outcome"], "victory") << end.dump(1);
        const int health = end.value("health", -1), score = end.value("scores", -1);
        EXPECT_GT(health, 0);
        EXPECT_GT(score, 0);
        // The line the table of results is made from.
        std::cout << "[balance] " << key << " | " << difficulty << " | won | health " << health << " | score "
                  << score << std::endl;
        RecordProperty("health", health);
        RecordProperty("score", score);
    }
};

TEST_P(LevelBalance, LoadsAndRefusesNothing) {
    const std::string& key = GetParam();

    // The folder's key is a level of the level list.
    pugi::xml_document levels;
    ASSERT_TRUE(levels.load_file((std::string(TD_DATA_DIR) + "/firststart/UserDataLevels.xml").c_str()));
    std::set<std::string> keys;
    for (pugi::xml_node item : levels.child("Dictionary").children("item"))
        keys.insert(item.child("key").child_value("string"));
    EXPECT_EQ(keys.count(key), 1u) << "\"" << key << "\" is no level of the level list";

    // What the level's description names.
    pugi::xml_document level;
    ASSERT_TRUE(level.load_file((LevelFolder(key) / "level.xml").c_str())) << "no readable level.xml";
    const pugi::xml_node root = level.child("level");
    const int waves = root.child("countwaves").text().as_int();
    std::vector<std::pair<std::string, std::string>> roads;
    for (pugi::xml_node road : root.children("road"))
        roads.emplace_back(road.attribute("name").value(), road.attribute("type").value());
    ASSERT_GT(waves, 0);
    ASSERT_FALSE(roads.empty());

    TempDir dir;
    GameRun run = RunGame("--headless --scene \"" + key + "\" --frames 120 --dump \"" + (dir / "dump.json").string() +
                          "\" --profile \"" + (dir / "profile").string() + "\"");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Complaints(run.output), "") << "the level's checks refused part of it";
    const nlohmann::json dump = ReadJsonFile(dir / "dump.json");
    ASSERT_TRUE(dump.is_object()) << run.output;
    EXPECT_EQ(dump["scene"], key);

    const nlohmann::json* engine = Find(dump, "EngineLevel");
    const nlohmann::json* data = Find(dump, "DataLevel");
    ASSERT_TRUE(engine && data);
    EXPECT_EQ((*engine)["fields"]["status"], "Started");
    EXPECT_EQ((*engine)["fields"]["CurrentLevelName"], key);
    EXPECT_EQ((*engine)["fields"]["AllWaves"], waves);
    EXPECT_EQ((*data)["fields"]["roads"], roads.size());
    EXPECT_GT((*data)["fields"].value("BinaryGridBytes", 0), 1) << "no placement grid";
    for (const auto& [name, type] : roads) {
        SCOPED_TRACE(name);
        const nlohmann::json* road = Find(dump, name);
        ASSERT_TRUE(road);
        EXPECT_EQ((*road)["fields"]["PathType"], type);
        EXPECT_GE((*road)["fields"].value("points2DCount", 0), 1);
    }
    // Every wave brings at least one group: the wave file's groups are objects named "Wave N <enemy>".
    for (int wave = 1; wave <= waves; ++wave) {
        const std::string prefix = "Wave " + std::to_string(wave) + " ";
        const bool found = std::any_of(dump["objects"].begin(), dump["objects"].end(), [&](const nlohmann::json& o) {
            return o.value("name", "").rfind(prefix, 0) == 0;
        });
        EXPECT_TRUE(found) << "wave " << wave << " has no enemy group";
    }
}

TEST_P(LevelBalance, TheShippedScriptWinsAtEasy) {
    WinsAt("easy");
}

TEST_P(LevelBalance, TheShippedScriptWinsAtMedium) {
    WinsAt("medium");
}

// Building nothing and calling each wave as soon as the wave button takes the call loses the level
// even at the easiest difficulty; a headless run ends a moment after the level is lost.
TEST_P(LevelBalance, CallingEveryWaveAndBuildingNothingLosesAtEasy) {
    const std::string& key = GetParam();
    std::optional<PlayScript> script = FindPlayScript(key);
    ASSERT_TRUE(script) << "level \"" << key << "\" has no play script " << Slug(key) << "-win.jsonl";
    ASSERT_GT(script->endFrame, 0) << script->path << ": no \"# end frame: N\" line";

    TempDir dir;
    const std::filesystem::path calls = dir / "calls.jsonl";
    {
        std::ofstream out(calls);
        for (long frame = 90; frame < script->endFrame; frame += 25)
            out << R"({"frame": )" << frame << R"(, "type": "click", "x": 1208, "y": 648, "device": "touch"})" << '\n';
    }
    Played p = Play(key, "easy", calls, std::max(script->seed, 0L), script->endFrame, dir);
    ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
    const nlohmann::json endings = Endings(p.dump);
    ASSERT_EQ(endings.size(), 1u) << "the level did not end by frame " << script->endFrame << ": " << endings.dump(1);
    EXPECT_EQ(endings[0]["outcome"], "defeat") << endings[0].dump(1);
    EXPECT_EQ(endings[0]["level"], key);
    EXPECT_LT(p.dump.value("frame", 0L), script->endFrame) << "the run ends with the level lost";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBalance, testing::ValuesIn(LevelFolders()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
