// The game binary saves a level before each wave headless, and a later run continues from it.
#include <gtest/gtest.h>

#include <string>

#include "engine/SettingsStore.h"
#include "level/LevelSaveDocument.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// Calls the first wave and zooms the view in.
const std::string kScript = std::string(TD_TEST_DATA_DIR) + "/level-first-wave-and-zoom.jsonl";

// Gives the fields of the dump's EngineLevel object, by reference into the dump, which must
// therefore outlive the result. The empty object is static because a reference to it is returned
// when the dump has no such object.
const nlohmann::json& LevelFields(const nlohmann::json& dump) {
    static const nlohmann::json none = nlohmann::json::object();
    for (const auto& o : dump["objects"])
        if (o.value("name", "") == "EngineLevel") return o["fields"];
    return none;
}

// Finds the record of the save made before the given wave, or null if the run never made one. Like
// the fields it is taken from, it points into the dump.
const nlohmann::json* SaveOf(const nlohmann::json& fields, int wave) {
    for (const auto& r : fields["wavesSaved"])
        if (r["wave"] == wave) return &r;
    return nullptr;
}

// Plays a level and leaves its dump in the given file. The extra arguments go into the command
// line as they are, so callers quote their own paths. A bad exit code marks the test as failed but
// still returns the output.
std::string RunLevel(const std::string& level, const std::string& profile, const std::string& dump, const std::string& more) {
    GameRun run = RunGame("--headless --scene \"" + level + "\" " + more + " --dump \"" + dump + "\" --profile \"" +
                          profile + "\"");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
}

}  // namespace

// Three runs for each level: a scout to find the save's frame, a play stopped shortly after it,
// and a continue. The last two share a profile, which is how the save passes from one to the
// other; the scout has its own, so its saves cannot be mistaken for theirs.
TEST(LevelContinueRun, ARunStoppedAfterAWavesSaveIsContinuedPausedThereWithTheSameState) {
    // Without towers Level 01 is lost in its second wave: its farthest save is wave 2's.
    struct Case {
        const char* level;
        int wave;
    };
    for (Case c : {Case{"Level 01", 2}, Case{"Level 04", 3}}) {
        SCOPED_TRACE(c.level);
        TempDir dir;
        // A first play to its end tells the frame the save is written in.
        RunLevel(c.level, (dir / "scout").string(), (dir / "scout.json").string(),
            "--input \"" + kScript + "\" --frames 100000");
        nlohmann::json scoutDump = ReadJsonFile(dir / "scout.json");
        const nlohmann::json* scout = SaveOf(LevelFields(scoutDump), c.wave);
        ASSERT_TRUE(scout) << "the level reaches the wave with the map clear";

        // The play that stops in the countdown after the save (the countdown lasts 300 frames).
        const std::string profile = (dir / "profile").string();
        // Halfway through the countdown: a save in frame 2000 gives a stop at 2150, with 150
        // frames left before the wave. This relies on the second play matching the scout frame for
        // frame, which is why both get the same script.
        const int stop = (*scout)["frame"].get<int>() + 150;
        std::string output = RunLevel(c.level, profile, (dir / "first.json").string(),
                                 "--input \"" + kScript + "\" --frames " + std::to_string(stop));
        nlohmann::json first = ReadJsonFile(dir / "first.json");
        const nlohmann::json& a = LevelFields(first);
        const nlohmann::json* save = SaveOf(a, c.wave);
        ASSERT_TRUE(save) << output;
        // These three checks make the comparison below fair: with the wave not begun and no enemy
        // alive, the state in the dump is still the one that was saved.
        ASSERT_EQ(a["CurrentWave"], c.wave);
        ASSERT_EQ(a["NextWave"], c.wave) << "stopped before the wave began";
        ASSERT_EQ(a["LifeUnitEnemyCount"], 0);
        // The first dump is later than the save, so its step and time counters have run on. At 60
        // frames and 50 steps a second, 150 frames come to about 125 steps: a counter of 3125 in
        // the dump was about 3000 at the save, and the play time 2.5 seconds less.
        const int stepsSinceSave = first["fixedSteps"].get<int>() - (*save)["fixedStep"].get<int>();

        // The continue: the level map's request, from the command line.
        output = RunLevel(c.level, profile, (dir / "second.json").string(),
                     "--continue-wave " + std::to_string(c.wave) + " --frames 120");
        // The continue gets no input script, so the zoom and the wave number it shows can come
        // only from the save.
        EXPECT_NE(output.find("restored"), std::string::npos) << output;
        nlohmann::json second = ReadJsonFile(dir / "second.json");
        const nlohmann::json& b = LevelFields(second);
        EXPECT_EQ(b["status"], "Started");
        EXPECT_TRUE(b["isPause"].get<bool>()) << "a continued level waits for the player";
        EXPECT_TRUE(b["wavesStarted"].empty());
        EXPECT_TRUE(b["wavesSaved"].empty()) << "the wave it resumes at is not saved again";
        EXPECT_EQ(b["secondsRemainingToStartWave"], 5) << "the countdown from its start";
        // Fields that stand still during the countdown, so they can be compared directly, unlike
        // the counters below.
        for (const char* field : {"CurrentWave", "NextWave", "money", "health", "scores", "HealthSpent", "MoneyTotal",
                                  "CountBoss", "isPanelShow", "camera", "CurrentlevelDifficultyValue"}) {
            SCOPED_TRACE(field);
            EXPECT_EQ(b[field], a[field]);
        }
        // Shows that the equal values above are not simply those of a fresh level, which would
        // match without any restoring.
        EXPECT_LT(a["health"].get<int>(), 20) << "the play lost health that the continue keeps";
        EXPECT_LT(a["camera"]["size"].get<double>(), 11) << "the player's zoom, not the level's start view";
        EXPECT_EQ(b["GamePlayCounter"].get<int>(), a["GamePlayCounter"].get<int>() - stepsSinceSave)
            << "the step count of play at the save";
        EXPECT_NEAR(b["GamePlayTime"].get<double>(), a["GamePlayTime"].get<double>() - 0.02 * stepsSinceSave, 1e-3);
        EXPECT_GT(b["ElapsedTimeLevelLoaded"].get<double>(), a["GamePlayTime"].get<double>() - 0.02 * stepsSinceSave)
            << "the level's time, which also counts the wait for the first call";
    }
}

// Two kinds of failure are kept apart: a well-formed wave number without a save is reported and
// the level starts normally with exit code 0, while a malformed argument ends the game with exit
// code 2.
TEST(LevelContinueRun, AContinueWithoutItsSaveStartsTheLevelFromItsFirstWave) {
    TempDir dir;
    GameRun run = RunGame("--headless --scene \"Level 01\" --continue-wave 4 --frames 120 --dump \"" +
                          (dir / "dump.json").string() + "\" --profile \"" + (dir / "profile").string() + "\"");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json dump = ReadJsonFile(dir / "dump.json");
    const nlohmann::json& f = LevelFields(dump);
    EXPECT_EQ(f["NextWave"], 1);
    EXPECT_TRUE(f["isFirstWave"].get<bool>());
    EXPECT_FALSE(f["isPause"].get<bool>());
    EXPECT_NE(run.output.find("saved wave 4 cannot be restored"), std::string::npos) << run.output;

    // A number below the first wave, a word, and no value at all, which is why the option stands
    // last on the command line.
    for (const char* bad : {"--continue-wave 0", "--continue-wave three", "--continue-wave"}) {
        SCOPED_TRACE(bad);
        GameRun refused = RunGame(std::string("--headless --frames 1 ") + bad);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_NE(refused.output.find("--continue-wave"), std::string::npos) << refused.output;
    }
}

// The first play fills the profile with saves, and the second works on them through the panel. The
// store is read before and after the second run to see what the panel changed.
TEST(LevelContinueRun, ThePlayerDeletesASaveAndContinuesFromAnotherInTheSavedWavesPanel) {
    TempDir dir;
    const std::string profile = (dir / "profile").string();
    RunLevel("Level 04", profile, (dir / "first.json").string(), "--input \"" + kScript + "\" --frames 100000");
    const std::string key2 = "Save Game Level 04 medium Wave 002.xml", key3 = "Save Game Level 04 medium Wave 003.xml";
    // Declared outside the block because the restored level is compared with it at the end.
    LevelSaveDocument saved;
    {
        // The block ends this store's life before the game is started on the same database.
        SettingsStore store(dir / "profile" / "settings.db");
        ASSERT_TRUE(store.HasKey(key3)) << "the play reached wave 3 with the map clear";
        std::string error;
        ASSERT_EQ(LevelSaveDocument::Read(store.GetString(key2), saved, error), LevelSaveDocument::ReadResult::Read)
            << error;
        // The health is also kept under a key of its own beside the document, and the two must
        // agree.
        EXPECT_EQ(store.GetString(key2 + ".health"), std::to_string(saved.health));
    }

    // Options, load game, the delete button of wave 3, then the row of wave 2.
    std::string output = RunLevel("Level 04", profile, (dir / "second.json").string(),
                                  "--input \"" + std::string(TD_TEST_DATA_DIR) + "/level04-saved-waves-panel.jsonl\" --frames 400");
    // Names the save of wave 2, so restoring a different one would not pass.
    EXPECT_NE(output.find(key2 + "\" restored"), std::string::npos) << output;
    nlohmann::json second = ReadJsonFile(dir / "second.json");
    const nlohmann::json& f = LevelFields(second);
    EXPECT_EQ(f["status"], "Started");
    EXPECT_EQ(f["NextWave"], 2);
    EXPECT_TRUE(f["isPause"].get<bool>());
    EXPECT_EQ(f["money"], saved.money);
    EXPECT_EQ(f["health"], saved.health);
    EXPECT_EQ(f["camera"]["size"].get<float>(), saved.cameraSize);

    // Opened anew after the run, so it shows what the game really left in the database. Wave 3's
    // document and its date must both be gone, while wave 2's save, though just used, must remain.
    SettingsStore store(dir / "profile" / "settings.db");
    EXPECT_FALSE(store.HasKey(key3)) << "deleted in the panel";
    EXPECT_FALSE(store.HasKey(key3 + ".datetime"));
    EXPECT_FALSE(store.HasKey("Save Game Level 04 medium.xml.lastwavesavegame")) << "it named the deleted wave";
    EXPECT_TRUE(store.HasKey(key2));
}
