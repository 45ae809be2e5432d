// The game binary plays "Level 01" headless to its victory and to its defeat, each from an input
// script with a fixed seed, and the dump shows what each ending left: the end score, the award and
// the record, the next level opened, the counters raised and the analytics events and user
// properties sent, in the order they were produced, and the scene the level left for.
//
// No tower is built (the scripts play what the display offers), so every enemy walks through.
// The defeat needs nothing more. For the victory the player's health has to outlast all ten
// waves: the profile holds a save of wave 1, written by the game itself in a first run, whose
// health the test raises to 500, as the shop's health packs would have (a save keeps the health
// the player had). The victory script then continues from that save through the options panel's
// saved waves, as a player would, and plays on; nothing of the level's rules is changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/SettingsStore.h"
#include "level/EngineLevel.h"
#include "level/LevelSaveDocument.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

const std::string kData = TD_TEST_DATA_DIR;
// Every analytics switch of the level's endings on, as remote settings.
const std::string kRemoteSettings = kData + "/level-end-analytics.json";
constexpr int kSeed = 11;
constexpr int kSavedHealth = 500;
const std::string kSaveKey = "Save Game Level 01 medium Wave 001.xml";

const nlohmann::json* Find(const nlohmann::json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// The endings the run left, oldest first.
nlohmann::json Endings(const nlohmann::json& dump) {
    const nlohmann::json* report = Find(dump, "LevelReport");
    return report ? (*report)["fields"]["endings"] : nlohmann::json::array();
}

// The names of [name, value] pairs, in order.
std::vector<std::string> Names(const nlohmann::json& pairs) {
    std::vector<std::string> names;
    for (const auto& p : pairs) names.push_back(p[0].get<std::string>());
    return names;
}

// The value of a name among [name, value] pairs (null when absent).
nlohmann::json Value(const nlohmann::json& pairs, const std::string& name) {
    for (const auto& p : pairs)
        if (p[0] == name) return p[1];
    return nullptr;
}

const std::vector<std::string> kEventProperties = {
    "Level number", "Difficulty", "Wave",     "LoadLevel",             "Health",  "Total money",
    "Total coins",  "Attempts",   "Duration", "remote_config_version", "Version"};

std::vector<std::string> WithGamePlayTime(std::vector<std::string> names) {
    names.insert(names.begin() + 8, "GamePlayTime");
    return names;
}

GameRun RunLevel01(const std::string& script, double seconds, const std::filesystem::path& profile,
                   const std::filesystem::path& dump) {
    return RunGame("--headless --scene \"Level 01\" --seed " + std::to_string(kSeed) + " --input \"" + kData + "/" +
                   script + "\" --seconds " + std::to_string(seconds) + " --dump \"" + dump.string() +
                   "\" --profile \"" + profile.string() + "\" --remote-settings \"" + kRemoteSettings + "\"");
}

// Checks one ending's events: the named event to the first analytics service and then to the
// engine's, each with the properties in their order.
void ExpectEvents(const nlohmann::json& ending, const std::string& name, const std::vector<std::string>& properties) {
    const nlohmann::json& events = ending["events"];
    ASSERT_EQ(events.size(), 2u) << events.dump();
    EXPECT_EQ(events[0]["service"], "analytics");
    EXPECT_EQ(events[1]["service"], "engine");
    for (const auto& event : events) {
        EXPECT_EQ(event["name"], name);
        EXPECT_EQ(Names(event["properties"]), properties);
        EXPECT_EQ(Value(event["properties"], "Level number"), 1);
        EXPECT_EQ(Value(event["properties"], "Difficulty"), "medium");
        EXPECT_EQ(Value(event["properties"], "remote_config_version"), "test-7");
    }
}

}  // namespace

TEST(Level01EndRuns, TheDefeatCountsAndReportsOnceAndTheExitLeavesForTheLevelMap) {
    TempDir dir;
    GameRun run = RunLevel01("level01-defeat.jsonl", 180, dir / "profile", dir / "dump.json");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json dump = ReadJsonFile(dir / "dump.json");
    ASSERT_TRUE(dump.is_object()) << run.output;
    EXPECT_NE(run.output.find("lost at wave 2"), std::string::npos) << run.output;
    EXPECT_EQ(dump["scene"], "LevelScene") << "the exit after a defeat goes to the level map";

    nlohmann::json endings = Endings(dump);
    ASSERT_EQ(endings.size(), 2u) << endings.dump(1);
    const nlohmann::json& defeat = endings[0];
    EXPECT_EQ(defeat["outcome"], "defeat");
    EXPECT_EQ(defeat["level"], "Level 01");
    EXPECT_EQ(defeat["wave"], 2);
    EXPECT_EQ(defeat["HealthSpent"], 20);
    EXPECT_EQ(Names(defeat["counters"]),
              (std::vector<std::string>{"GameOver Level 1", "Total losses", "Total playing time (in minutes)"}));
    EXPECT_EQ(Value(defeat["counters"], "GameOver Level 1"), 1);
    EXPECT_EQ(Value(defeat["counters"], "Total losses"), 1);
    const int minutes = Value(defeat["counters"], "Total playing time (in minutes)").get<int>();
    EXPECT_GE(minutes, 1) << "the level ran for more than a minute of scene clock";
    ExpectEvents(defeat, "LevelFail", kEventProperties);
    for (const auto& event : defeat["events"]) {
        EXPECT_EQ(Value(event["properties"], "Wave"), 2);
        EXPECT_EQ(Value(event["properties"], "Health"), 0);
        EXPECT_EQ(Value(event["properties"], "LoadLevel"), false);
        EXPECT_EQ(Value(event["properties"], "Attempts"), 1);
    }
    ASSERT_EQ(defeat["userProperties"].size(), 2u);
    EXPECT_EQ(defeat["userProperties"][0], nlohmann::json::parse(R"([["Total losses", 1]])"));
    EXPECT_EQ(Names(defeat["userProperties"][1]), std::vector<std::string>{"Total playing time (in minutes)"});

    const nlohmann::json& quit = endings[1];
    EXPECT_EQ(quit["outcome"], "quit");
    EXPECT_EQ(quit["nextScene"], "LevelScene");
    EXPECT_EQ(Names(quit["counters"]), (std::vector<std::string>{"Exit Level 1", "Total playing time (in minutes)"}));
    EXPECT_EQ(Value(quit["counters"], "Exit Level 1"), 1);
    EXPECT_GE(Value(quit["counters"], "Total playing time (in minutes)").get<int>(), 2 * minutes)
        << "the exit adds the scene clock once more";
    ExpectEvents(quit, "LevelQuit", kEventProperties);
    EXPECT_FALSE(quit.contains("record")) << "a lost level records nothing";

    // What stays in the profile: the counters, and no record of a score.
    SettingsStore store(dir / "profile" / "settings.db");
    EXPECT_EQ(store.GetInt("GameOver Level 1", -1), 1);
    EXPECT_EQ(store.GetInt("Total losses", -1), 1);
    EXPECT_EQ(store.GetInt("Exit Level 1", -1), 1);
    EXPECT_FALSE(store.HasKey("Total wins"));
}

TEST(Level01EndRuns, TheVictoryScoresRecordsOpensTheNextLevelReportsInOrderAndLeavesForTheRateScene) {
    TempDir dir;
    const auto profile = dir / "profile";
    // The first run calls wave 1, which the game saves as the call comes.
    GameRun first = RunGame("--headless --scene \"Level 01\" --seed " + std::to_string(kSeed) + " --input \"" + kData +
                            "/level01-first-wave.jsonl\" --frames 200 --profile \"" + profile.string() + "\"");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    {
        SettingsStore store(profile / "settings.db");
        LevelSaveDocument save;
        std::string error;
        ASSERT_EQ(LevelSaveDocument::Read(store.GetString(kSaveKey), save, error), LevelSaveDocument::ReadResult::Read)
            << error << "\n" << first.output;
        ASSERT_EQ(save.CurrentWave, 1);
        ASSERT_EQ(save.health, 20);
        save.health = kSavedHealth;
        const std::string text = save.Write();
        store.SetString(kSaveKey, text);
        store.SetString(kSaveKey + ".hmeta", DataManager::GenerateHashString(text));
        const std::string health = std::to_string(kSavedHealth);
        store.SetString(kSaveKey + ".health", health);
        store.SetString(kSaveKey + ".health.hmeta", DataManager::GenerateHashString(health));
        ASSERT_TRUE(store.Save());
    }

    // A copy of the profile plays the same run once more: with the same seed it ends the same.
    std::filesystem::copy(profile, dir / "again", std::filesystem::copy_options::recursive);

    GameRun run = RunLevel01("level01-victory.jsonl", 300, profile, dir / "dump.json");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json dump = ReadJsonFile(dir / "dump.json");
    ASSERT_TRUE(dump.is_object()) << run.output;
    GameRun again = RunLevel01("level01-victory.jsonl", 300, dir / "again", dir / "again.json");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(ReadJsonFile(dir / "again.json"), dump) << "the same seed, script and profile give the same dump";
    EXPECT_NE(run.output.find(kSaveKey + "\" restored"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("lost at wave"), std::string::npos) << run.output;
    ASSERT_EQ(dump["scene"], "RateScene") << "a first victory, before the game was rated, leads to the rate scene\n"
                                          << run.output;
    EXPECT_GT(dump["timeSinceLevelLoad"].get<double>(), 30) << "the run left the level well before its end";

    nlohmann::json endings = Endings(dump);
    ASSERT_EQ(endings.size(), 1u) << endings.dump(1);
    const nlohmann::json& v = endings[0];
    EXPECT_EQ(v["outcome"], "victory");
    EXPECT_EQ(v["level"], "Level 01");
    EXPECT_EQ(v["difficulty"], "medium");
    EXPECT_EQ(v["nextScene"], "RateScene");

    // The score: nothing killed, so only the health and time bonuses.
    const int spent = v["HealthSpent"].get<int>();
    EXPECT_GT(spent, 20) << "the enemies of ten waves walked through";
    EXPECT_EQ(v["health"], kSavedHealth - spent);
    const float playTime = v["GamePlayTime"].get<float>();
    EXPECT_GT(playTime, 60.f);
    EXPECT_EQ(v["scores"], EngineLevel::ScoreWithEndBonus(0, 20, spent, playTime, 1000));
    EXPECT_GE(v["scores"].get<int>(), 30000 + 15000) << "the health bonus of a run that lost health, and the time bonus";
    EXPECT_EQ(v["award"], "2") << "silver: won after losing health";
    EXPECT_TRUE(v["recorded"].get<bool>());
    EXPECT_TRUE(v["isDisplay"].get<bool>());
    const nlohmann::json& record = v["record"];
    EXPECT_EQ(record["score"], std::to_string(v["scores"].get<int>()));
    EXPECT_EQ(record["health"], std::to_string(kSavedHealth - spent));
    EXPECT_EQ(record["award"], "2");
    EXPECT_EQ(record["achivements"], "0") << "no flawless mark after lost health";
    EXPECT_EQ(record["time"].get<std::string>().find(','), std::string::npos) << "the invariant form";
    // The level list's order is the order of play: "Level 08" follows "Level 01" there.
    EXPECT_EQ(v["nextLevel"], nlohmann::json::parse(R"({"name": "Level 08", "Status": "open"})"));
    EXPECT_NE(v["highScore"].get<std::string>().find(' '), std::string::npos);

    EXPECT_EQ(Names(v["counters"]),
              (std::vector<std::string>{"GameVictory Level 1", "Total wins", "Total playing time (in minutes)"}));
    EXPECT_EQ(Value(v["counters"], "GameVictory Level 1"), 1);
    EXPECT_EQ(Value(v["counters"], "Total wins"), 1);
    ExpectEvents(v, "LevelComplete", WithGamePlayTime(kEventProperties));
    for (const auto& event : v["events"]) {
        EXPECT_EQ(Value(event["properties"], "Wave"), 11) << "one more than the waves";
        EXPECT_EQ(Value(event["properties"], "LoadLevel"), true) << "the run began from a saved wave";
        EXPECT_EQ(Value(event["properties"], "Health"), kSavedHealth - spent);
        EXPECT_EQ(Value(event["properties"], "Attempts"), 1);
    }
    ASSERT_EQ(v["userProperties"].size(), 1u);
    const nlohmann::json& set = v["userProperties"][0];
    EXPECT_EQ(Names(set), (std::vector<std::string>{
                              "DamageLog", "DisplayFPS", "FPS", "GameSpeed", "MaxScale", "MusicVolume", "SoundVolume",
                              "SelectedDifficulty", "TreesAlpha", "Language", "GraphicEffects", "Total coins",
                              "Score - Level 1 (medium)", "Health - Level 1 (medium)", "Time - Level 1 (medium)",
                              "Achivement - Level 1 (medium)", "Scores - All Levels", "Award - Level 1 (medium)",
                              "Total wins", "Total playing time (in minutes)"}));
    EXPECT_EQ(Value(set, "Award - Level 1 (medium)"), "Silver");
    EXPECT_EQ(Value(set, "Scores - All Levels"), v["scores"]) << "the only level with a score";

    // What stays in the profile: the counters and the level progress with the next level open.
    SettingsStore store(profile / "settings.db");
    EXPECT_EQ(store.GetInt("GameVictory Level 1", -1), 1);
    EXPECT_EQ(store.GetInt("Total wins", -1), 1);
    EXPECT_EQ(store.GetString("rate_scene"), "LevelScene");
    const std::string levels = store.GetString("UserDataLevels.xml");
    const size_t next = levels.find("<string>Level 08</string>");
    ASSERT_NE(next, std::string::npos) << levels.substr(0, 400);
    const size_t status = levels.find("<Status>", next);
    ASSERT_NE(status, std::string::npos);
    EXPECT_EQ(levels.substr(status, 21), "<Status>open</Status>") << levels.substr(next, 300);
}
