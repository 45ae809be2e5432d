// The game binary from its start, headless and without --scene, as a player plays it: the splash
// settles the language and leads to the menu, the menu's volumes reach the mixer and outlast the
// run, the level map lists the levels and starts one in a chosen difficulty, Continue starts from
// the saved wave, the loading screen steps its percentage, and every scene is pictured.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "frontend/LoadingProgress.h"
#include "support/GameProcess.h"
#include "support/ScriptedRun.h"
#include "support/TempDir.h"

namespace {

// The environment of a device with that system language.
std::string Language(const std::string& locale) {
    return "env -u LC_ALL -u LC_MESSAGES LANG=" + locale;
}

struct Outcome {
    GameRun game;
    nlohmann::json dump;
};

// A run of the game from its start: `frames` frames, an optional script, the dump and a picture
// of the last frame.
Outcome Play(const TempDir& dir, const std::string& locale, const std::filesystem::path& profile, int frames,
         const std::string& script, const std::string& picture, bool window = false) {
    static int count = 0;
    const std::string tag = std::to_string(++count);
    std::string args = std::string(window ? "--fixed-clock" : "--headless") + " --seed 5 --frames " +
                       std::to_string(frames) + " --profile \"" + profile.string() + "\" --dump \"" +
                       (dir / (tag + ".json")).string() + "\"";
    if (!script.empty()) {
        WriteTestFile(dir / (tag + ".jsonl"), script);
        args += " --input \"" + (dir / (tag + ".jsonl")).string() + "\"";
    }
    if (!picture.empty()) args += " --screenshot \"" + Screenshot(picture + (window ? "-window" : "")).string() + "\"";
    Outcome run;
    run.game = RunGameWith(Language(locale), args);
    run.dump = ReadJsonFile(dir / (tag + ".json"));
    return run;
}

std::vector<nlohmann::json> AllFields(const nlohmann::json& dump, const std::string& key) {
    std::vector<nlohmann::json> found;
    for (const auto& o : dump["objects"])
        if (o.contains("fields") && o["fields"].contains(key)) found.push_back(o["fields"]);
    return found;
}

// The frames of the menu's reveal after a start: the splash's five seconds and its fade.
constexpr int kMenuShown = 400;

// The screen points of the controls, on the 1280 x 720 screen.
constexpr int kStartX = 340, kStartY = 85, kOptionsY = 160;
constexpr int kSoundLeft = 285, kMusicLeft = 665, kSliderWidth = 330, kSliderY = 150;
constexpr int kPlayX = 490, kContinueX = 790, kPlayY = 650;
constexpr int kHardX = 745, kDifficultyY = 560;

}  // namespace

TEST(FrontEndRuns, AFreshGermanProfileShowsTheSplashThenTheMenuInGerman) {
    TempDir dir;
    Outcome splash = Play(dir, "de_DE.UTF-8", dir / "a", 120, "", "splash");
    ASSERT_EQ(splash.game.exitCode, 0) << splash.game.output;
    EXPECT_EQ(splash.dump["scene"], "SplashScene");
    EXPECT_EQ(Fields(splash.dump, "SplashScene")["language"], "German");

    Outcome menu = Play(dir, "de_DE.UTF-8", dir / "b", kMenuShown + 20, "", "menu");
    ASSERT_EQ(menu.game.exitCode, 0) << menu.game.output;
    ASSERT_EQ(menu.dump["scene"], "MenuScene");
    const nlohmann::json& captions = Fields(menu.dump, "MenuScene")["captions"];
    EXPECT_EQ(captions["LABEL_START_GAME"], "Spiel starten");
    EXPECT_EQ(captions["LABEL_EXIT"], "Beenden");
    EXPECT_EQ(captions["LABEL_OPTIONS"], "Optionen");
}

TEST(FrontEndRuns, ASystemLanguageWithoutATableAsksAtOnceAndTheChoiceLeadsToTheMenu) {
    TempDir dir;
    Outcome ask = Play(dir, "ja_JP.UTF-8", dir / "p", 30, "", "language");
    ASSERT_EQ(ask.game.exitCode, 0) << ask.game.output;
    ASSERT_EQ(ask.dump["scene"], "LanguageScene");
    EXPECT_EQ(Fields(ask.dump, "LanguageScene")["togglesOn"], nlohmann::json::array({"English"}));

    // German, then OK: the splash again, which now knows the language, and the menu in German.
    Outcome chosen = Play(dir, "ja_JP.UTF-8", dir / "q", 560, Click(60, 640, 280) + Click(90, 640, 584), "");
    ASSERT_EQ(chosen.game.exitCode, 0) << chosen.game.output;
    ASSERT_EQ(chosen.dump["scene"], "MenuScene");
    EXPECT_EQ(Fields(chosen.dump, "MenuScene")["captions"]["LABEL_START_GAME"], "Spiel starten");
}

TEST(FrontEndRuns, TheVolumeSlidersSetTheMixerOnTheGamesCurveAndAreKeptAcrossRuns) {
    TempDir dir;
    const auto profile = dir / "p";
    // Options, the sound slider at a quarter, the music slider at a half; Escape closes the
    // options, a second Escape leaves the game (which saves the settings).
    const std::string script = Click(kMenuShown, kStartX, kOptionsY) +
                               Click(kMenuShown + 40, kSoundLeft + kSliderWidth / 4, kSliderY) +
                               Click(kMenuShown + 60, kMusicLeft + kSliderWidth / 2, kSliderY) +
                               Key(kMenuShown + 90, "escape") + Key(kMenuShown + 120, "escape");
    Outcome first = Play(dir, "de_DE.UTF-8", profile, kMenuShown + 400, script, "menu-options");
    ASSERT_EQ(first.game.exitCode, 0) << first.game.output;
    EXPECT_LT(first.dump["frame"].get<int>(), kMenuShown + 400) << "the second Escape quit the game";
    const nlohmann::json& dm = Fields(first.dump, "DataManager");
    const float sound = dm["SoundVolume"].get<float>(), music = dm["MusicVolume"].get<float>();
    EXPECT_NEAR(sound, 0.25f, 0.01f);
    EXPECT_NEAR(music, 0.5f, 0.01f);
    EXPECT_NEAR(dm["soundVolumeDecibels"].get<float>(), DataManager::VolumeToDecibels(sound), 1e-3f);
    EXPECT_NEAR(dm["musicVolumeDecibels"].get<float>(), DataManager::VolumeToDecibels(music), 1e-3f);
    EXPECT_NEAR(dm["soundVolumeDecibels"].get<float>(), 20 * std::log10(sound), 0.05f);

    Outcome second = Play(dir, "de_DE.UTF-8", profile, kMenuShown + 20, "", "");
    ASSERT_EQ(second.game.exitCode, 0) << second.game.output;
    const nlohmann::json& again = Fields(second.dump, "DataManager");
    EXPECT_FLOAT_EQ(again["SoundVolume"].get<float>(), sound);
    EXPECT_FLOAT_EQ(again["MusicVolume"].get<float>(), music);
    EXPECT_NEAR(again["soundVolumeDecibels"].get<float>(), DataManager::VolumeToDecibels(sound), 1e-3f);
    EXPECT_FLOAT_EQ(Fields(second.dump, "SliderSound")["value"].get<float>(), sound);
    EXPECT_FLOAT_EQ(Fields(second.dump, "SliderMusic")["value"].get<float>(), music);
}

TEST(FrontEndRuns, TheMapListsTheLevelsAChosenDifficultyPlaysAndContinueStartsFromTheSavedWave) {
    TempDir dir;
    const auto profile = dir / "p";
    const int mapShown = kMenuShown + 150;
    Outcome map = Play(dir, "de_DE.UTF-8", profile, mapShown, Click(kMenuShown, kStartX, kStartY), "level-map");
    ASSERT_EQ(map.game.exitCode, 0) << map.game.output;
    ASSERT_EQ(map.dump["scene"], "LevelScene");
    std::vector<nlohmann::json> icons = AllFields(map.dump, "LevelName");
    ASSERT_EQ(icons.size(), 25u);
    EXPECT_EQ(icons[0]["LevelName"], "Level 01");
    EXPECT_EQ(icons[0]["title"], "Level 1");
    EXPECT_FALSE(icons[0]["locked"].get<bool>());
    for (size_t i = 1; i < icons.size(); ++i) EXPECT_TRUE(icons[i]["locked"].get<bool>()) << icons[i]["LevelName"];
    EXPECT_EQ(icons[24]["title"], "Level 25");
    EXPECT_EQ(Fields(map.dump, "LevelScene")["btnPlay"], "enabled");
    EXPECT_EQ(Fields(map.dump, "LevelScene")["btnContinue"], "disabled");

    // Hard, Play: the loading screen, then Level 01 in hard; the call of wave 1 saves it.
    const std::string play = Click(kMenuShown, kStartX, kStartY) + Click(mapShown, kHardX, kDifficultyY) +
                             Click(mapShown + 20, kPlayX, kPlayY) + Click(mapShown + 380, 1208, 648);
    Outcome level = Play(dir, "de_DE.UTF-8", profile, mapShown + 420, play, "level-from-map");
    ASSERT_EQ(level.game.exitCode, 0) << level.game.output;
    ASSERT_EQ(level.dump["scene"], "Level 01") << level.game.output;
    const nlohmann::json& engine = Fields(level.dump, "EngineLevel");
    EXPECT_EQ(engine["SelectedDifficulty"], "hard");
    EXPECT_EQ(engine["CurrentWave"], 1);
    {
        SettingsStore store(profile / "settings.db");
        EXPECT_TRUE(store.HasKey("Save Game Level 01 hard Wave 001.xml"));
    }

    // Back on the map Continue is offered, and starts the level from that save.
    const std::string resume = Click(kMenuShown, kStartX, kStartY) + Click(mapShown + 20, kContinueX, kPlayY);
    Outcome continued = Play(dir, "de_DE.UTF-8", profile, mapShown + 340, resume, "");
    ASSERT_EQ(continued.game.exitCode, 0) << continued.game.output;
    ASSERT_EQ(continued.dump["scene"], "Level 01") << continued.game.output;
    EXPECT_NE(continued.game.output.find("Save Game Level 01 hard Wave 001.xml\" restored"), std::string::npos)
        << continued.game.output;
    EXPECT_EQ(Fields(continued.dump, "EngineLevel")["SelectedDifficulty"], "hard");
}

TEST(FrontEndRuns, TheLoadingScreenStepsItsPercentageEvenly) {
    TempDir dir;
    const auto profile = dir / "p";
    const int mapShown = kMenuShown + 150;
    const std::string play = Click(kMenuShown, kStartX, kStartY) + Click(mapShown, kPlayX, kPlayY);
    // The loading screen starts about 40 frames after Play; 0.6 s later its percentage rises.
    Outcome loading = Play(dir, "de_DE.UTF-8", profile, mapShown + 200, play, "loading");
    ASSERT_EQ(loading.game.exitCode, 0) << loading.game.output;
    ASSERT_EQ(loading.dump["scene"], "LoadScene") << loading.game.output;
    const nlohmann::json& f = Fields(loading.dump, "LoadScene");
    const int steps = f["rndStepPercent"].get<int>();
    EXPECT_GE(steps, 11);
    EXPECT_LE(steps, 16);
    LoadingProgress expected(steps, 3);
    std::vector<std::string> shown = f["shownPercents"].get<std::vector<std::string>>();
    ASSERT_GE(shown.size(), 3u);
    ASSERT_LT(shown.size(), expected.steps().size()) << "the run ends while the screen still loads";
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], LoadingProgress::Text(expected.steps()[i])) << i;
}
