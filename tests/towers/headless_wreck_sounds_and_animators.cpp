// The game binary on Level 06 from the kinds script: the wrecks of the first waves are heard (the
// dump names the last clip), every tower's animator follows its stage, and the howitzer's animator
// gets its trigger at every shot. Headless, and the first part in a window too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

const std::string kScript = std::string(TD_TEST_DATA_DIR) + "/level06-kinds.jsonl";

nlohmann::json RunTo(const TempDir& dir, long frames, bool window) {
    const auto dump = dir.Path() / ("dump-" + std::to_string(frames) + ".json");
    GameRun run = RunGame(std::string(window ? "--fixed-clock " : "--headless ") + "--scene \"Level 06\" --seed 7 --input \"" +
                          kScript + "\" --frames " + std::to_string(frames) + " --dump \"" + dump.string() +
                          "\" --profile \"" + (dir.Path() / ("profile-" + std::to_string(frames))).string() + "\"");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    return ReadJsonFile(dump);
}

nlohmann::json Fields(const nlohmann::json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
        if (o.value("name", "") == name) return o.value("fields", nlohmann::json::object());
    return nullptr;
}

// By frame 1600: the first wreck heard, and the upgraded machine gun's animator at stage 1.
void FirstWrecksAndStages(bool window) {
    TempDir dir;
    nlohmann::json dump = RunTo(dir, 1600, window);
    ASSERT_TRUE(dump.is_object());
    nlohmann::json sounds = Fields(dump, "SoundExplosion");
    ASSERT_TRUE(sounds.is_object());
    EXPECT_EQ(sounds["clips"]["SOUND_EXPLOSION_CAR"], 2) << "the generated wreck clips are loaded";
    EXPECT_EQ(sounds["clips"]["SOUND_EXPLOSION_TANK"], 2);
    EXPECT_EQ(sounds["clips"]["SOUND_EXPLOSION_MECH"], 2);
    EXPECT_GE(sounds["played"].get<int>(), 1);
    EXPECT_EQ(sounds.value("lastPlayed", "").rfind("SOUND_EXPLOSION_CAR_", 0), 0u) << sounds.dump();
    for (const char* name : {"TOWER_LIGHTNING1", "TOWER_MACHINE_GUN2", "TOWER_MACHINE_GUN3"}) {
        SCOPED_TRACE(name);
        nlohmann::json tower = Fields(dump, name);
        ASSERT_TRUE(tower.is_object());
        EXPECT_EQ(tower["animatorParameters"]["UpgradeStage"], tower["UpgradeStage"]);
    }
    EXPECT_EQ(Fields(dump, "TOWER_MACHINE_GUN3")["animatorParameters"]["UpgradeStage"], 1);
}

}  // namespace

TEST(WreckSoundsAndAnimators, HeadlessTheWrecksAreHeardAndTheAnimatorsFollowTheStages) {
    FirstWrecksAndStages(false);
}

TEST(WreckSoundsAndAnimators, InAWindowTheWrecksAreHeardAndTheAnimatorsFollowTheStages) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FirstWrecksAndStages(true);
}

TEST(WreckSoundsAndAnimators, TheHowitzersAnimatorGetsItsTriggerAtEveryShot) {
    TempDir dir;
    nlohmann::json dump = RunTo(dir, 7600, false);
    nlohmann::json howitzer = Fields(dump, "TOWER_HOWITZER5");
    ASSERT_TRUE(howitzer.is_object()) << "the script's howitzer stands by frame 7600";
    EXPECT_GE(howitzer["CountOfTowerFire"].get<int>(), 1);
    EXPECT_EQ(howitzer["animatorTriggersSet"]["tTowerFire"], howitzer["CountOfTowerFire"]);
    EXPECT_EQ(howitzer["animatorParameters"]["UpgradeStage"], howitzer["UpgradeStage"]);
    EXPECT_GE(Fields(dump, "SoundExplosion")["played"].get<int>(), 2);
}
