// The game binary's start with an empty profile: the data manager runs its start-up to Started in
// order and its state dump tells; a changed data table ends the run before the next table is read.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Paths.h"
#include "support/GameProcess.h"

namespace {

// The dump's fields of the first object of that name; null when there is none.
nlohmann::json FieldsOf(const nlohmann::json& dump, const std::string& name) {
    // An object dumped without fields comes back as an empty object, not null, so is_object() on
    // the result tells whether the object was in the dump at all.
    for (const auto& object : dump["objects"])
        if (object["name"] == name) return object.value("fields", nlohmann::json::object());
    return nullptr;
}

// Binary mode here and in the write below keeps the line endings, so the damaged table differs
// from the real one only where the test changes it. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compared as a whole with the dump's startupSteps, so a missing, extra or swapped step fails the
// test. A new start-up step has to be added here at its place.
const std::vector<std::string> kOrder = {"culture",    "screen",     "ads client", "tables",
                                         "time scale", "achievement tables", "games service", "player records",
                                         "sign-in",    "ad slots",   "volumes",    "frame rate",
                                         "started",    "first-start properties"};

}  // namespace

TEST(HeadlessStartup, AnEmptyProfileStartsTheDataManagerInOrder) {
    TempDir dir;
    std::string dump = (dir / "start.json").string();
    GameRun run = RunGame("--headless --scene 'Level 01' --frames 20 --profile " + (dir / "profile").string() +
                          " --dump " + dump);
    // An ASSERT, since everything below reads the dump, which a failed run may not have written.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json state = ReadJsonFile(dump);
    nlohmann::json dm = FieldsOf(state, "DataManager");
    ASSERT_TRUE(dm.is_object()) << state.dump(1).substr(0, 2000);

    EXPECT_EQ(dm["status"], "Started");
    EXPECT_EQ(dm["startupSteps"].get<std::vector<std::string>>(), kOrder);
    EXPECT_EQ(dm["tables"]["Achivements"], 126);
    EXPECT_EQ(dm["tables"]["LeaderBoard"], 101);
    EXPECT_EQ(dm["tables"]["TowerData"], 9);
    // The price, enemy and strike tables only have to be filled; the other tables are held to an
    // exact count, which must change here when their data does.
    EXPECT_GT(dm["tables"]["Price"].get<int>(), 0);
    EXPECT_GT(dm["tables"]["UnitEnemyData"].get<int>(), 0);
    EXPECT_GT(dm["tables"]["StrikeData"].get<int>(), 0);
    EXPECT_EQ(dm["tables"]["LevelData"], 25);
    EXPECT_EQ(dm["tables"]["ShowAds"], 3);
    EXPECT_EQ(dm["coins"], 300);
    // The first-start option signs in; the stand-in accepts.
    EXPECT_EQ(dm["isConnected"], true);
    EXPECT_NE(dm["CloudStatus_UserData"], 0);
    EXPECT_FLOAT_EQ(dm["MusicVolume"].get<float>(), 0.6f);
    EXPECT_FLOAT_EQ(dm["SoundVolume"].get<float>(), 0.8f);
    // The mixer got the player's volumes as decibels.
    EXPECT_NEAR(dm["musicVolumeDecibels"].get<double>(), 20 * std::log10(0.6), 1e-3);
    // 20 * log10(0.8) is about -1.94 dB, and the 0.6 of the music gives about -4.44 dB.
    EXPECT_NEAR(dm["soundVolumeDecibels"].get<double>(), 20 * std::log10(0.8), 1e-3);
    EXPECT_EQ(dm["targetFrameRate"], 60);
    EXPECT_FALSE(dm["AnalyticsID"].get<std::string>().empty()) << "the id poll found the device id";
    // The culture follows the locale the test runs under; it is always a culture name.
    EXPECT_EQ(dm["CurrentCultureName"].get<std::string>().size(), 5u);

    EXPECT_TRUE(FieldsOf(state, "RemoteConfigApp").is_object()) << "the remote settings were made with it";
}

TEST(HeadlessStartup, ADamagedTowerTableQuitsBeforeTheEnemyTableIsRead) {
    TempDir dir;
    // The damage is done to a copy, which the game is pointed to with --data, so the shared data
    // directory stays as it is for other tests.
    std::filesystem::copy(Paths::DataDir(), dir / "data", std::filesystem::copy_options::recursive);
    std::filesystem::path towers = dir / "data" / "tables" / "TowerData.xml";
    std::string text = ReadAll(towers);
    size_t price = text.find("<Price>20</Price>");
    // Without this check a table that no longer holds this price would pass npos to replace, which
    // throws.
    ASSERT_NE(price, std::string::npos);
    // 17 is the length of "<Price>20</Price>". Only the first such price changes, from 20 to 2,
    // which leaves the XML well formed, so it is the hash that refuses the table.
    text.replace(price, 17, "<Price>2</Price>");
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the game starts.
    std::ofstream(towers, std::ios::binary | std::ios::trunc) << text;

    std::string dump = (dir / "broken.json").string();
    // The 600 frames are only an upper bound: a frame number below it in the dump shows that the
    // game quit by itself.
    GameRun run = RunGame("--headless --scene 'Level 01' --frames 600 --profile " + (dir / "profile").string() +
                          " --data " + (dir / "data").string() + " --dump " + dump);
    EXPECT_NE(run.output.find("LoadPrefs hash wrong TowerData"), std::string::npos) << run.output;
    nlohmann::json state = ReadJsonFile(dump);
    EXPECT_LT(state["frame"].get<int>(), 600) << "the run ended at once";
    nlohmann::json dm = FieldsOf(state, "DataManager");
    ASSERT_TRUE(dm.is_object());
    EXPECT_EQ(dm["status"], "Initializing");
    // The first three entries of kOrder. "tables" is absent because the step did not finish,
    // though the price table was already read.
    EXPECT_EQ(dm["startupSteps"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"culture", "screen", "ads client"}));
    EXPECT_GT(dm["tables"]["Price"].get<int>(), 0) << "the price table came first";
    EXPECT_EQ(dm["tables"]["TowerData"], 0);
    EXPECT_EQ(dm["tables"]["UnitEnemyData"], 0);
    EXPECT_EQ(dm["tables"]["StrikeData"], 0);
    EXPECT_EQ(dm["tables"]["Achivements"], 0);
}
