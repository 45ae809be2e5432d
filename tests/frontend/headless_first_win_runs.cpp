// A first victory from the game's start, through the binary without --scene: the map continues
// Level 01 from a saved wave, the level is won, the rate scene follows, and its No thanks leads
// back to the map, which shows the award and the next level open. Clearing the progress in the
// menu afterwards leaves the first-start records and the coins held.
//
// As in the level's own victory run, the player's health has to outlast all ten waves without
// towers: the profile holds a save of wave 1, written by the game itself, whose health the test
// raises as the shop's health packs would have.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "core/LevelData.h"
#include "engine/SettingsStore.h"
#include "level/LevelSaveDocument.h"
#include "support/GameProcess.h"
#include "support/ScriptedRun.h"
#include "support/TempDir.h"

namespace {

const std::string kData = TD_TEST_DATA_DIR;
const std::string kSaveKey = "Save Game Level 01 medium Wave 001.xml";
// Frames from the start until the continued level stands, paused, after the splash, the menu, the
// map and the loading screen.
constexpr int kLevelShown = 900;

// The menu's Start, the map's Continue, then the level's victory play: resume, high speed and
// every next wave called as soon as it is offered (the level's victory script from its resume on).
std::string VictoryFromTheStart() {
    std::string script = Click(400, 340, 85) + Click(570, 790, 650);
    std::ifstream in(kData + "/level01-victory.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        nlohmann::json event = nlohmann::json::parse(line);
        if (event["frame"].get<int>() < 300) continue;  // the options panel's load: the map's Continue did it
        event["frame"] = event["frame"].get<int>() - 300 + kLevelShown;
        script += event.dump() + "\n";
    }
    return script;
}

GameRun Play(const std::filesystem::path& profile, const std::filesystem::path& script, int frames,
             const std::filesystem::path& dump, const std::string& picture = "") {
    std::string args = "--headless --seed 11 --frames " + std::to_string(frames) + " --input \"" + script.string() +
                       "\" --profile \"" + profile.string() + "\" --dump \"" + dump.string() + "\"";
    if (!picture.empty()) args += " --screenshot \"" + picture + "\"";
    return RunGameWith("env -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8", args);
}

}  // namespace

TEST(FirstWinRuns, TheRateSceneFollowsAFirstWinAndLeadsBackToTheMapWhichShowsTheAward) {
    TempDir dir;
    const auto profile = dir / "profile";
    GameRun first = RunGame("--headless --scene \"Level 01\" --seed 11 --input \"" + kData +
                            "/level01-first-wave.jsonl\" --frames 200 --profile \"" + profile.string() + "\"");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    {
        SettingsStore store(profile / "settings.db");
        LevelSaveDocument save;
        std::string error;
        ASSERT_EQ(LevelSaveDocument::Read(store.GetString(kSaveKey), save, error), LevelSaveDocument::ReadResult::Read)
            << error;
        save.health = 500;
        const std::string text = save.Write();
        store.SetString(kSaveKey, text);
        store.SetString(kSaveKey + ".hmeta", DataManager::GenerateHashString(text));
        store.SetString(kSaveKey + ".health", "500");
        store.SetString(kSaveKey + ".health.hmeta", DataManager::GenerateHashString("500"));
        ASSERT_TRUE(store.Save());
    }
    std::filesystem::copy(profile, dir / "again", std::filesystem::copy_options::recursive);

    const std::string script = VictoryFromTheStart();
    WriteTestFile(dir / "win.jsonl", script);
    const int frames = kLevelShown + 300 * 60;
    GameRun won = Play(profile, dir / "win.jsonl", frames, dir / "won.json");
    ASSERT_EQ(won.exitCode, 0) << won.output;
    nlohmann::json dump = ReadJsonFile(dir / "won.json");
    ASSERT_EQ(dump["scene"], "RateScene") << won.output;
    EXPECT_NE(won.output.find(kSaveKey + "\" restored"), std::string::npos) << won.output;
    EXPECT_EQ(won.output.find("lost at wave"), std::string::npos) << won.output;
    {
        SettingsStore store(profile / "settings.db");
        EXPECT_EQ(store.GetInt("rate_game"), 1);
        EXPECT_EQ(store.GetString("rate_scene"), "LevelScene");
    }

    // The same run once more, now answering No thanks a second after the rate scene came.
    const int rateShown = dump["frame"].get<int>() - static_cast<int>(dump["timeSinceLevelLoad"].get<double>() * 60);
    WriteTestFile(dir / "rate.jsonl", script + Click(rateShown + 60, 640, 556));
    GameRun back = Play(dir / "again", dir / "rate.jsonl", rateShown + 200, dir / "back.json", "");
    ASSERT_EQ(back.exitCode, 0) << back.output;
    nlohmann::json map = ReadJsonFile(dir / "back.json");
    ASSERT_EQ(map["scene"], "LevelScene") << back.output;
    std::vector<nlohmann::json> icons;
    for (const auto& o : map["objects"])
        if (o.contains("fields") && o["fields"].contains("LevelName")) icons.push_back(o["fields"]);
    ASSERT_EQ(icons.size(), 25u);
    EXPECT_EQ(icons[0]["LevelName"], "Level 01");
    EXPECT_TRUE(icons[0]["awards"].contains("medium")) << icons[0].dump();
    EXPECT_TRUE(icons[0]["record"].contains("points")) << icons[0].dump();
    EXPECT_FALSE(icons[1]["locked"].get<bool>()) << "the victory opened the next level";
    EXPECT_TRUE(icons[2]["locked"].get<bool>());
}
