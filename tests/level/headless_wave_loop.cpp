/*
 * Drives a level's wave loop step by step and checks when waves start: on the player's call, after
 * a countdown once the map is clear, or at once when called with enemies alive. Other tests follow
 * the loop to defeat and victory and listen to its sounds. They call the level's button handlers,
 * run fixed steps and then read the history of wave starts, the labels and the counters. All but
 * one build a small level from text; that one plays the scene Level 01. With 50 fixed steps to the
 * second, step counts stand for times.
 */
#include "core/EngineAudio.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/level/LevelSceneFixture.h"

namespace {

TestRoad ShortGroundRoad() {
    return {"Road 1", PATH_TYPE::GROUND, {"0;-1|0;0|0;3|0;6|0;7"}};
}
TestRoad AirRoad() {
    // The road's name must match the one given to the air wave and the one in the list of initial
    // roads.
    return {"Air 1", PATH_TYPE::AIR, {"20;-1|20;0|20;100|20;200|20;201"}};
}

// An audio device without output for the test's span, so that the level's clips load.
struct SilentAudio {
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(false);
    // Read before the constructor replaces the main device, so the destructor can put it back. The
    // destructor's body runs before the members are destroyed, so the main device is switched back
    // while this one still exists.
    AudioDevice* previous = AudioDevice::Main();
    SilentAudio() { AudioDevice::SetMain(device.get()); }
    ~SilentAudio() { AudioDevice::SetMain(previous); }
};

struct WaveLoopTest : LevelSceneTest {
    void Load(const std::string& waves, std::vector<TestRoad> roads = {LongGroundRoad()}, int countWaves = 10,
              const std::string& initRoads = "Road 1") {
        LoadTestLevel("Wave Loop Level", roads, WaveFile(waves, initRoads), "", [countWaves](DataLevel& d, EngineLevel& l) {
            // May be larger than the number of waves in the text: the default of 10 keeps the
            // short tests away from the last wave, and the victory test passes 2.
            d.CountWaves = countWaves;
            // The tests read the labels and the button, so these are created here for the level to
            // fill.
            l.hud.label_Info_Wave = GameObject::Create("label_Info_Wave")->AddComponent<Text>();
            l.hud.label_Info_Air = GameObject::Create("label_Info_Air")->AddComponent<Text>();
            l.hud.label_Wave = GameObject::Create("label_Wave")->AddComponent<Text>();
            l.hud.label_Health = GameObject::Create("label_Health")->AddComponent<Text>();
            l.hud.buttonWave = GameObject::Create("buttonWave")->AddComponent<Button>();
        });
        ASSERT_TRUE(StartLevel());
    }
    // Expected texts come from the level's own table, so the tests do not depend on the wording.
    std::string Lang(const char* key) { return level()->GetLangText(key); }
    // Steps until the wave loop has started `wave`, at most `limit` steps; the step it started in.
    int64_t RunUntilWave(int wave, int limit) {
        // The history is searched before each step, so a wave that has already started returns its
        // past step without running time. The search after the loop covers the last step, and -1
        // means the wave did not start within the limit.
        for (int i = 0; i < limit; ++i) {
            for (auto& r : level()->WaveStartHistory)
                if (r.wave == wave) return r.fixedStep;
            Steps(1);
        }
        for (auto& r : level()->WaveStartHistory)
            if (r.wave == wave) return r.fixedStep;
        return -1;
    }
};

}  // namespace

TEST_F(WaveLoopTest, TheFirstWaveWaitsForTheCallAndStartsAtTheNextWorkingStep) {
    Load(Wave(1, Group("Soldier_4", "line1", "ccount=\"0.1\"")));
    EngineLevel* l = level();
    EXPECT_EQ(l->hud.label_Info_Wave->text, Lang("PRESS_BUTTON_NEXT_WAVE"));
    EXPECT_EQ(l->hud.label_Wave->text, Lang("WAVE") + " 1 / 10");
    Steps(100);
    EXPECT_TRUE(l->WaveStartHistory.empty());
    l->ButtonClick_PAUSE();
    // The call is made during the pause on purpose: the flags and the button change at once, but
    // the start itself waits for a working step.
    l->ButtonClick_WAVE();
    EXPECT_FALSE(l->isFirstWave);
    EXPECT_FALSE(l->isButtonWaveFlicker);
    EXPECT_FALSE(l->hud.buttonWave->interactable()) << "a call disables the button";
    Steps(10);
    EXPECT_TRUE(l->WaveStartHistory.empty()) << "not while paused";
    l->ButtonClick_PAUSE();
    int64_t resumed = Time::fixedStepCount();
    Steps(1);
    ASSERT_EQ(l->WaveStartHistory.size(), 1u);
    EXPECT_EQ(l->WaveStartHistory[0].fixedStep, resumed + 1);
    EXPECT_EQ(l->NextWave, 2);
    EXPECT_EQ(l->hud.label_Info_Wave->text, "");
    EXPECT_EQ(l->LifeUnitEnemyCount, 1) << "the wave's first enemy";
    EXPECT_FALSE(l->isStartNextWave) << "the call is used up";
    // The wave's single unit is followed by its interval of 1 s, or 50 steps, before the road
    // counts as released; 60 steps pass that point.
    Steps(60);
    EXPECT_TRUE(l->hud.buttonWave->interactable()) << "offered again once the road has released its wave";
}

TEST_F(WaveLoopTest, AWaveThatCreatesNoEnemyEndsWhenItsRoadsAreDoneAndTheCountdownFollows) {
    Log::SetQuiet(true);
    // The enemy of wave 1 is not in the table, so the wave starts but creates no unit, and the map
    // is clear from the beginning.
    Load(Wave(1, Group("Tank_9", "line1")) + Wave(2, Group("Soldier_4", "line1", "ccount=\"0.1\"")));
    EngineLevel* l = level();
    l->ButtonClick_WAVE();
    Steps(1);
    int64_t first = l->WaveStartHistory.at(0).fixedStep;
    Steps(10);
    EXPECT_EQ(l->countOfRunningWaves, 0);
    EXPECT_EQ(l->CreatedUnitEnemyCount, 0);
    EXPECT_TRUE(l->hud.buttonWave->interactable()) << "the loop did not hang waiting for an enemy";
    // The five-second countdown, second by second.
    struct Shown {
        int step;
        const char* key;
    };
    // Each probe lies 20 steps into its second, well away from the change of text at multiples of
    // 50.
    for (Shown s : {Shown{20, "NEXT_WAVE_IN_5_SECOND"}, Shown{70, "NEXT_WAVE_IN_4_SECOND"},
                    Shown{120, "NEXT_WAVE_IN_3_SECOND"}, Shown{170, "NEXT_WAVE_IN_2_SECOND"},
                    Shown{220, "NEXT_WAVE_IN_1_SECOND"}}) {
        // Steps up to an absolute point counted from the wave's start, so the steps already run
        // are taken off: the first probe runs 10 steps, the others 50.
        Steps(static_cast<int>(first + s.step - Time::fixedStepCount()));
        EXPECT_EQ(l->hud.label_Info_Wave->text, Lang(s.key)) << s.step;
    }
    int64_t second = RunUntilWave(2, 400);
    EXPECT_EQ(second - first, 250) << "the map is clear: the countdown begins in the same step, 5 s";
    EXPECT_EQ(l->hud.label_Wave->text, Lang("WAVE") + " 2 / 10");
}

TEST_F(WaveLoopTest, ACallDuringTheCountdownIsNoticedWhenItsSecondRunsOut) {
    Log::SetQuiet(true);
    Load(Wave(1, Group("Tank_9", "line1")) + Wave(2, Group("Soldier_4", "line1", "ccount=\"0.1\"")) +
         Wave(3, Group("Soldier_4", "line1", "ccount=\"0.1\"")));
    EngineLevel* l = level();
    l->ButtonClick_WAVE();
    Steps(1);
    int64_t countdown = l->WaveStartHistory.at(0).fixedStep;
    // Step 125 is the middle of the third second, which runs from 100 to 150. A call noticed at
    // once would start wave 2 at 126.
    Steps(static_cast<int>(countdown + 125 - Time::fixedStepCount()));
    EXPECT_EQ(l->hud.label_Info_Wave->text, Lang("NEXT_WAVE_IN_3_SECOND"));
    l->ButtonClick_WAVE();
    EXPECT_EQ(RunUntilWave(2, 100), countdown + 150) << "at the end of the third second, not at once";
    EXPECT_EQ(l->secondsRemainingToStartWave, 5);
    // Shorter than the 250 steps of a full countdown, so a third wave within this time could come
    // only from a call that was kept.
    Steps(200);
    EXPECT_EQ(l->WaveStartHistory.size(), 2u) << "the call does not carry over to the next wave";
}

TEST_F(WaveLoopTest, ACallWhileEnemiesAreAliveStartsTheNextWaveAtOnce) {
    Load(Wave(1, Group("Soldier_4", "line1", "ccount=\"0.1\"")) + Wave(2, Group("Soldier_4", "line1", "ccount=\"0.1\"")));
    EngineLevel* l = level();
    l->ButtonClick_WAVE();
    // Long enough for the road to release the wave after 50 steps and offer the button again,
    // while the soldier is still on its way.
    Steps(80);
    ASSERT_EQ(l->LifeUnitEnemyCount, 1);
    ASSERT_TRUE(l->hud.buttonWave->interactable());
    l->ButtonClick_WAVE();
    int64_t called = Time::fixedStepCount();
    EXPECT_EQ(RunUntilWave(2, 20), called + 1) << "no countdown";
    EXPECT_EQ(l->LifeUnitEnemyCount, 2);
}

TEST_F(WaveLoopTest, AnAirWaveWithinFiveWavesIsAnnounced) {
    Load(Wave(1, Group("Soldier_4", "line1", "ccount=\"0.1\"")) + Wave(4, Group("Plane_1", "line1"), "Air 1"),
         {LongGroundRoad(), AirRoad()}, 10, "Road 1,Air 1");
    EngineLevel* l = level();
    EXPECT_EQ(l->hud.label_Info_Air->text, "");
    l->ButtonClick_WAVE();
    Steps(1);
    // The text counts the waves in between: wave 1 has started, wave 4 is the raid, so 2 and 3
    // remain.
    EXPECT_EQ(l->hud.label_Info_Air->text, Lang("AIR_RAID_IN_2_WAVE")) << "three waves ahead";
    // The message lasts 10 s, or 500 steps. The checks at about 481 and 511 steps after the call
    // lie on either side of its end.
    Steps(480);
    EXPECT_EQ(l->hud.label_Info_Air->text, Lang("AIR_RAID_IN_2_WAVE"));
    Steps(30);
    EXPECT_EQ(l->hud.label_Info_Air->text, "") << "cleared after 10 s";
}

TEST_F(WaveLoopTest, EscapesCostHealthUntilLevel01IsLost) {
    ASSERT_TRUE(world.LoadSceneNow("Level 01"));
    ASSERT_TRUE(StartLevel());
    EngineLevel* l = level();
    l->ButtonClick_WAVE();
    float furthest = 0;
    int lowestHealth = 20;
    bool healthFellStepByStep = true;
    // The limit of 40000 steps, or 800 s of game time, ends the test if the level is never lost.
    for (int i = 0; i < 40000 && !l->isGameOver; ++i) {
        Steps(1);
        // Positions are read between steps, so the last reading before an escape can fall short of
        // 1, which is why 0.99 is enough below.
        for (UnitEnemy* u : LiveEnemies()) furthest = std::max(furthest, u->PositionPath);
        if (l->GetHealth() < lowestHealth) {
            // Compares with the lowest value so far, so it measures the loss within one step; a
            // drop of more than 2 at once fails the test.
            healthFellStepByStep &= lowestHealth - l->GetHealth() <= 2;
            lowestHealth = l->GetHealth();
        }
    }
    ASSERT_TRUE(l->isGameOver) << "no tower, no hope";
    EXPECT_GE(l->WaveStartHistory.size(), 2u) << "the second wave came by itself once the map was clear";
    EXPECT_EQ(l->WaveStartHistory[0].wave, 1);
    EXPECT_EQ(l->WaveStartHistory[1].wave, 2);
    EXPECT_GT(furthest, 0.99f) << "enemies walked their lanes to the end";
    EXPECT_TRUE(healthFellStepByStep) << "each escape costs its player damage";
    EXPECT_LE(l->GetHealth(), 0);
    EXPECT_GE(l->HealthSpent, 20);
    // Escaped enemies do not count as destroyed.
    EXPECT_EQ(l->DestroyUnitEnemyCount, 0);
    EXPECT_FALSE(l->_StartEngine.IsRunning());
    EXPECT_FALSE(Managers::isGameWork_cached);
}

TEST_F(WaveLoopTest, TheLastWaveClearedWinsTheLevel) {
    // Declared before the level is loaded, because the clips need a device when they load.
    SilentAudio sound;
    Load(Wave(1, Group("Soldier_3", "line1", "ccount=\"0.05\"")) + Wave(2, Group("Soldier_3", "line1", "ccount=\"0.05\"")),
         {ShortGroundRoad()}, 2);
    EngineLevel* l = level();
    l->ButtonClick_WAVE();
    // Wave 2 is not called: it comes by the countdown after the first soldier has escaped.
    for (int i = 0; i < 5000 && !l->isLevelEnd; ++i) Steps(1);
    ASSERT_TRUE(l->isLevelEnd);
    EXPECT_EQ(l->WaveStartHistory.size(), 2u);
    EXPECT_EQ(l->HealthSpent, 2) << "both soldiers escaped";
    EXPECT_EQ(l->GetHealth(), 18);
    EXPECT_FALSE(l->isGameOver);
    // 15000 for each of the 18 health left, plus two times 15000, makes 300000. It is a lower
    // bound, so other points may add to it.
    EXPECT_GE(l->scores, 15000 * 18 + 15000 + 15000) << "the health and time bonuses";
    EXPECT_EQ(l->hud.label_Wave->text, Lang("WAVE") + " 2 / 2") << "not refreshed past the last wave";
    EXPECT_TRUE(Managers::isGameWork_cached) << "a won level keeps working";
    // The victory music: once, the clip of a run that lost health.
    EngineAudio* audio = Managers::engineAudio.Get();
    ASSERT_TRUE(audio);
    AudioSource* music = audio->MusicFx.Get();
    ASSERT_TRUE(music && music->clip());
    EXPECT_EQ(music->clip()->name(), "MUSIC_WIN");
    EXPECT_FALSE(music->loop());
    // With the music on, the clip is heard to its end when it is longer than 7 s.
    const float clip = music->clip()->length();
    // Without this the wait would not be set by the clip, and the step counts below would not fit.
    ASSERT_GT(clip, 7.f);
    ASSERT_GT(Managers::dataManager->UserData.MusicVolume, 0.f);
    // Stops 10 steps before the clip's end; the 20 steps after it then cross that end.
    Steps(static_cast<int>(clip * 50) - 10);
    EXPECT_FALSE(l->isPause) << "still in the victory wait";
    Steps(20);
    EXPECT_TRUE(l->isPause) << "left after the victory wait";
}

TEST_F(WaveLoopTest, TheNextWaveVoiceSpeaksFromTheSecondWaveOnAtItsStartAndAtAnEarlyCall) {
    SilentAudio sound;
    Load(Wave(1, Group("Soldier_4", "line1", "ccount=\"0.1\"")) + Wave(2, Group("Soldier_4", "line1", "ccount=\"0.1\"")) +
         Wave(3, Group("Soldier_4", "line1", "ccount=\"0.1\"")));
    EngineLevel* l = level();
    EngineAudio* audio = Managers::engineAudio.Get();
    ASSERT_TRUE(audio);
    // With an empty name, the comparisons below could pass although no voice had spoken.
    ASSERT_FALSE(audio->VOICE_NEXT_WAVE.empty());
    l->ButtonClick_WAVE();
    ASSERT_GE(RunUntilWave(1, 10), 0);
    Steps(5);
    EXPECT_EQ(audio->lastVoice(), "") << "no voice for the first wave, neither at the call nor at the start";
    // The map clears only when the soldier arrives; the countdown then starts wave 2 by itself.
    ASSERT_GE(RunUntilWave(2, 20000), 0);
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_NEXT_WAVE) << "at the start of wave 2";
    Steps(80);
    ASSERT_TRUE(l->hud.buttonWave->interactable());
    audio->playVoice("");  // nothing, and the last voice stays
    // Overwrites the last voice, which is still that of wave 2's start; otherwise the final check
    // would pass even if the early call stayed silent.
    audio->playVoice(audio->VOICE_UPDATE);
    l->ButtonClick_WAVE();
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_NEXT_WAVE) << "the early call of wave 3 speaks at once";
}
