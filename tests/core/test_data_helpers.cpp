// The data manager's shared helpers: level numbers and stored keys, stars, coins, duration
// texts, the volume law, and the scene and audio fades.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/IAudioVolume.h"
#include "core/IFadeImage.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "services/Services.h"

namespace {

// Checks the data manager's helpers by value, then drives its fade routines frame by frame in a
// small world. The value tests mostly loop over a table of cases, with SCOPED_TRACE naming the
// case that failed. The fade tests share a fixture with two registered scenes, an owner for the
// routines, and lists that the fake image and fake source write into, so what was recorded stays
// readable after a fake is destroyed. Time advances through explicit world steps, so a duration is
// measured as a frame count times kFrame. Process-wide state such as the time scale, the quiet log
// and the main audio device is reset when a test ends.
constexpr double kFrame = 1.0 / 60.0;

LevelData Level(const std::vector<std::pair<std::string, std::string>>& awards) {
    LevelData level;
    for (const auto& [difficulty, award] : awards) {
        DifficultyData data;
        data.Name = difficulty;
        // An empty award leaves the key out, which is a different case from a key whose text is
        // not a number.
        if (!award.empty()) data.Dictionary_Data.Add("award", award);
        level.Dictionary_DifficultyData.Add(difficulty, data);
    }
    return level;
}

std::string LevelName(int n) { return (n < 10 ? "Level 0" : "Level ") + std::to_string(n); }

TEST(LevelKeys, SaveAndLogKeysNameLevelDifficultyAndWave) {
    DataManager dm;
    struct Case {
        const char* level;
        const char* difficulty;
        int wave;
        const char* save;
        const char* log;
    };
    // The wave is padded to at least three digits and not cut: 7 gives 007, 42 gives 042, 1234
    // stays whole.
    for (const Case& c : {Case{"Level 05", "hard", 7, "Save Game Level 05 hard Wave 007.xml", "Log Level 05 hard Wave 007.txt"},
                          Case{"Level 71 a", "easy", 0, "Save Game Level 71 a easy Wave 000.xml", "Log Level 71 a easy Wave 000.txt"},
                          Case{"Level 01", "nightmare", 42, "Save Game Level 01 nightmare Wave 042.xml", "Log Level 01 nightmare Wave 042.txt"},
                          Case{"Level 01", "medium", 1234, "Save Game Level 01 medium Wave 1234.xml", "Log Level 01 medium Wave 1234.txt"}}) {
        SCOPED_TRACE(c.save);
        // The difficulty is not an argument of the key methods. They take it from the selected
        // difficulty, so it has to be set before either call.
        dm.UserData.SelectedDifficulty = c.difficulty;
        EXPECT_EQ(dm.GetLevelSaveName(c.level, c.wave), c.save);
        EXPECT_EQ(dm.GetLevelLogName(c.level, c.wave), c.log);
    }
    dm.UserData.SelectedDifficulty = "hard";
    // Without a wave the key stops after the difficulty, which keeps it apart from wave 0, written
    // as "Wave 000".
    EXPECT_EQ(dm.GetLevelSaveName("Level 05"), "Save Game Level 05 hard.xml");
}

TEST(LevelNumbers, CountPositionsInTheProgressOrder) {
    DataManager dm;
    EXPECT_EQ(dm.GetLevelNumber("Level 01"), 0) << "no levels";
    // The progress order is the game's order, not the order of the names.
    for (int n = 30; n >= 1; --n) dm.Dictionary_LevelData.Add(LevelName(n), LevelData{});
    struct Case {
        const char* level;
        int number;
    };
    // The levels were added from 30 down to 1, so "Level 24" is number 30 - 24 + 1 = 7. An unknown
    // name gives the level count, 30, the same number as the last level, so that result alone does
    // not show that a level was found.
    for (const Case& c : {Case{"Level 30", 1}, Case{"Level 29", 2}, Case{"Level 01", 30}, Case{"Level 24", 7},
                          Case{"Level 99", 30}, Case{"", 30}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(dm.GetLevelNumber(c.level), c.number);
    }
}

TEST(Stars, EachLevelGivesItsBestAward) {
    // The broken awards below log errors. Quiet mode does not stop the error count, which is
    // checked further down.
    Log::SetQuiet(true);
    DataManager dm;
    EXPECT_EQ(dm.GetStars(), 0);
    dm.Dictionary_LevelData.Add("Level 01", Level({{"easy", "0"}, {"medium", "2"}, {"hard", "1"}}));
    // The best of 0, 2 and 1 counts for the level, not their sum of 3.
    EXPECT_EQ(dm.GetStars(), 2);
    dm.Dictionary_LevelData.Add("Level 02", Level({{"easy", "3"}, {"medium", "3"}}));
    dm.Dictionary_LevelData.Add("Level 03", Level({}));
    // 2 + 3 + 0: a level without difficulties adds nothing.
    EXPECT_EQ(dm.GetStars(), 5);

    int errors = Log::ErrorCount();
    dm.Dictionary_LevelData.Add("Level 04", Level({{"easy", ""}, {"medium", "two"}, {"hard", "1"}}));
    EXPECT_EQ(dm.GetStars(), 6) << "a missing or broken award counts as 0, the others still count";
    EXPECT_EQ(Log::ErrorCount(), errors + 2);
    Log::SetQuiet(false);
}

TEST(Coins, AddCoinsAddsASignedAmountWithoutBound) {
    DataManager dm;
    dm.UserData.Coins = 3;
    dm.AddCoins(10);
    EXPECT_EQ(dm.GetCoins(), 13);
    // 13 - 20 gives -7. The balance is not held at zero, so a caller that must not overdraw has to
    // check first.
    dm.AddCoins(-20);
    EXPECT_EQ(dm.GetCoins(), -7);
    EXPECT_FALSE(dm.ModifyUserData) << "the caller marks and saves";
}

TEST(DurationText, HoursMinutesSecondsOfTheRoundedDuration) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The cases behave as if rounded to thousandths before the split: 59.9996 becomes 60.000 and
    // carries into the minutes, 59.9994 becomes 59.999 and stays at 59. Whole days drop out, so
    // 90061 = 86400 + 3661 shows 01:01:01. For -61 the minutes and the seconds carry a sign of
    // their own.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59.9996, "00:01:00"}, Case{59.9994, "00:00:59"},
                          Case{90061, "01:01:01"}, Case{3600 * 23 + 59 * 60 + 59, "23:59:59"},
                          Case{3600 * 24, "00:00:00"}, Case{-61, "00:-01:-01"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DataManager::FormatTimeFromSeconds(c.seconds), c.text);
    }
    Log::SetQuiet(true);
    // 1e13 is finite but too large to format, and is handled like NaN and infinity: the zero text
    // and one logged error.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e13}) {
        SCOPED_TRACE(bad);
        int errors = Log::ErrorCount();
        EXPECT_EQ(DataManager::FormatTimeFromSeconds(bad), "00:00:00");
        EXPECT_EQ(Log::ErrorCount(), errors + 1);
    }
    Log::SetQuiet(false);
}

TEST(ReverseText, WholeCharactersInReverseOrder) {
    EXPECT_EQ(DataManager::ReverseString("abc"), "cba");
    EXPECT_EQ(DataManager::ReverseString(""), "");
    // C3 A9 is one character in two UTF-8 bytes, which must keep their order; a bytewise reversal
    // would give A9 C3, which is not valid. The expected literal is split because "a" is a hex
    // digit and would otherwise join the escape \xA9.
    EXPECT_EQ(DataManager::ReverseString("a\xC3\xA9z"), "z\xC3\xA9" "a");
}

TEST(Volumes, DecibelsAreTwentyTimesTheCommonLogarithm) {
    struct Case {
        float volume;
        float decibels;
    };
    // 20 * log10(0.5) is -6.0206. The result is held between -80 and 0: 0.0001 reaches the floor
    // exactly, and smaller, zero, negative and NaN volumes stay on it, while 2 is cut to 0 dB.
    for (const Case& c : {Case{1, 0}, Case{0.5f, -6.0206f}, Case{0.1f, -20}, Case{0.01f, -40}, Case{0.001f, -60},
                          Case{0.0001f, -80}, Case{0.00005f, -80}, Case{0, -80}, Case{-1, -80}, Case{2, 0},
                          Case{std::numeric_limits<float>::quiet_NaN(), -80}}) {
        SCOPED_TRACE(c.volume);
        EXPECT_NEAR(DataManager::VolumeToDecibels(c.volume), c.decibels, 1e-3);
    }
}

TEST(Volumes, SetOnTheMixersSoundAndMusicParameters) {
    AudioMixer mixer;
    DataManager::ExposeVolumeParameters(mixer);
    DataManager dm;
    dm.AudioMixerMaster = &mixer;
    dm.SetMusicVolume(0.5f);
    dm.SetSoundVolume(0);
    // Both start at 1, which no volume maps to, so a read that left them unchanged would fail the
    // checks below.
    float music = 1, sound = 1;
    ASSERT_TRUE(mixer.GetFloat("musicVolume", music));
    ASSERT_TRUE(mixer.GetFloat("soundVolume", sound));
    EXPECT_NEAR(music, -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(sound, -80);
    // The way back from decibels: 10^(-6.0206 / 20) is 0.5, so the parameter really drives the
    // group's gain.
    EXPECT_NEAR(mixer.FindGroup("Music")->Gain(), 0.5f, 1e-4) << "the music group lets half through";
}

TEST(Volumes, WithoutAMixerTheMainDevicesIsUsed) {
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(false);
    AudioDevice* previous = AudioDevice::Main();
    AudioDevice::SetMain(device.get());
    DataManager dm;
    dm.SetMusicVolume(0.1f);
    float music = 0;
    // An ASSERT would return on failure and skip the restore at the end of the test.
    EXPECT_TRUE(device->mixer().GetFloat("musicVolume", music)) << "the parameters are exposed on first use";
    EXPECT_NEAR(music, -20, 1e-3);
    // Put back while the local device still exists, so the main device is not left pointing at a
    // freed one.
    AudioDevice::SetMain(previous);
}

// One request to the image. The frame is kept so that a test can compare it with the frame of the
// scene load.
struct FadeCall {
    float alpha, duration;
    bool ignoreTimeScale;
    int64_t frame;
};

// A fade image that records each cross-fade, with the frame it was asked in, into its test's list.
class FakeImage : public Component, public IFadeImage {
public:
    explicit FakeImage(std::vector<FadeCall>& calls) : calls_(calls) {}
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) override {
        calls_.push_back({alpha, duration, ignoreTimeScale, Time::frameCount()});
    }

private:
    // Held by reference: the list belongs to the fixture and outlives a destroyed image.
    std::vector<FadeCall>& calls_;
};

// The history doubles as the state: the current volume is the last one set, or 0.5 while nothing
// has been set. Clearing the list therefore also resets the source.
class FakeSource : public Component, public IAudioVolume {
public:
    explicit FakeSource(std::vector<float>& history) : history_(history) {}
    float volume() const override { return history_.empty() ? 0.5f : history_.back(); }
    void SetVolume(float v) override { history_.push_back(v); }

private:
    std::vector<float>& history_;
};

struct Fades : ::testing::Test {
    World world;
    // Declared after the world it refers to. Members are destroyed in reverse order, so the scope
    // ends first.
    WorldScope scope{world};
    std::vector<FadeCall> calls;
    std::vector<float> volumes;
    FakeImage* image = nullptr;
    Component* owner = nullptr;
    int loads = 0;
    int64_t loadFrame = -1;

    // The second scene's builder captures this fixture, so it may run only while the fixture
    // lives; each test's set-up registers the names again with its own.
    void SetUp() override {
        SceneManager::Register("FadeStart", [] {});
        SceneManager::Register("FadeNext", [this] {
            ++loads;
            loadFrame = Time::frameCount();
        });
        world.LoadSceneNow("FadeStart");
        image = GameObject::Create("Fade")->AddComponent<FakeImage>(calls);
        owner = GameObject::Create("Controller")->AddComponent<Component>();
    }
    // The time scale outlives the fixture, so a test that paused would otherwise stop the next
    // one.
    void TearDown() override { Time::SetTimeScale(1); }
    // Steps frames until the scene has changed; the frames stepped, or -1 past the limit.
    int StepUntilLoaded(int limit) {
        for (int i = 1; i <= limit; ++i) {
            world.Step(kFrame);
            // The load count is not reset here, so a second call after a load would return 1.
            if (loads > 0) return i;
        }
        return -1;
    }
};

TEST_F(Fades, RevealingWaitsThenFadesAndLoadsInTheSameFrame) {
    owner->StartRoutine(DataManager::FadeTransitionScene(image, 0, "FadeNext"));
    EXPECT_TRUE(calls.empty()) << "the image waits first";
    int frames = StepUntilLoaded(60);
    ASSERT_GT(frames, 0);
    // 0.3 s is 18 frames; the margin of 1.5 frames admits 17 to 19.
    EXPECT_NEAR(frames * kFrame, 0.3, 1.5 * kFrame) << "about 0.3 s of real time";
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].alpha, 0);
    EXPECT_FLOAT_EQ(calls[0].duration, 0.3f);
    EXPECT_TRUE(calls[0].ignoreTimeScale);
    EXPECT_EQ(calls[0].frame, loadFrame) << "the fade starts in the frame that loads the scene";
    EXPECT_EQ(world.activeSceneName(), "FadeNext");
}

TEST_F(Fades, CoveringWithoutANameFadesAtOnceWaitsAndLoadsNothing) {
    RoutineHandle fade = owner->StartRoutine(DataManager::FadeTransitionScene(image, 1, ""));
    // No frame has been stepped yet: a routine runs up to its first wait inside StartRoutine.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].alpha, 1);
    EXPECT_TRUE(calls[0].ignoreTimeScale);
    int frames = 0;
    // The frame limit makes a routine that hangs fail the duration check instead of looping
    // forever.
    while (fade.IsRunning() && frames < 60) {
        world.Step(kFrame);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 0.3, 1.5 * kFrame) << "it waits until the screen is black";
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(world.activeSceneName(), "FadeStart");
}

TEST_F(Fades, OtherAlphasLoadWithoutWaiting) {
    // An alpha that is neither 0 nor 1 takes the path without a wait: the fade is requested inside
    // StartRoutine and the first step loads the scene.
    owner->StartRoutine(DataManager::FadeTransitionScene(image, 0.5f, "FadeNext"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].alpha, 0.5f);
    EXPECT_EQ(StepUntilLoaded(5), 1);
}

TEST_F(Fades, APausedGameStillFadesAndTheNextSceneRunsAtTimeScaleOne) {
    // At scale 0 no game time passes, so a wait counted in game seconds would not end. The routine
    // itself sets the scale back to 1.
    Time::SetTimeScale(0);
    owner->StartRoutine(DataManager::FadeTransitionScene(image, 1, "FadeNext"));
    int frames = StepUntilLoaded(60);
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(frames * kFrame, 0.3, 1.5 * kFrame);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Fades, AnImageDestroyedMeanwhileIsLeftAlone) {
    owner->StartRoutine(DataManager::FadeTransitionScene(image, 0, "FadeNext"));
    // Destroyed during the wait. The routine runs on the owner, another object, so it goes on and
    // still loads the scene, but has to check the image before using it.
    GameObject::Destroy(image->gameObject());
    EXPECT_GT(StepUntilLoaded(60), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Fades, AudioFadesTakeAboutASecondOfGameTimeToTheExactEndAndHoldWhilePaused) {
    FakeSource* source = GameObject::Create("Music")->AddComponent<FakeSource>(volumes);
    // Each step adds to the fade what it then waits in game seconds: about one second at time
    // scale 1 whatever the timer, in fewer steps the shorter the timer.
    struct Case {
        DataManager::Fade fade;
        float timer;
        float end;
        // The bounds lie a little above 60 times the timer, which is 15, 30 and 60 steps for the
        // three cases.
        size_t mostSteps;
    };
    for (const Case& c : {Case{DataManager::Fade::Out, 0.25f, 0, 20}, Case{DataManager::Fade::In, 0.5f, 1, 35},
                          Case{DataManager::Fade::Out, 1, 0, 70}}) {
        SCOPED_TRACE(testing::Message() << "timer " << c.timer);
        volumes.clear();
        Time::SetTimeScale(1);
        RoutineHandle fade = owner->StartRoutine(DataManager::FadeAudio(source, c.timer, c.fade));
        int frames = 0;
        while (fade.IsRunning() && frames < 240) {
            world.Step(kFrame);
            ++frames;
        }
        ASSERT_FALSE(fade.IsRunning());
        // A shorter timer means coarser steps, so the margin grows: 4 frames at timer 1, 16 frames
        // at timer 0.25.
        EXPECT_NEAR(frames * kFrame, 1 + c.timer * kFrame, 4 * kFrame / c.timer);
        ASSERT_FALSE(volumes.empty());
        EXPECT_LE(volumes.size(), c.mostSteps);
        // Compared exactly: the last step must set the end itself, not a sum that is close to it.
        EXPECT_EQ(volumes.back(), c.end);
        for (size_t i = 1; i < volumes.size(); ++i) {
            if (c.end == 0) EXPECT_LE(volumes[i], volumes[i - 1]);
            else EXPECT_GE(volumes[i], volumes[i - 1]);
        }
    }

    // Paused halfway, it stays where it is, and goes on when the game does.
    volumes.clear();
    Time::SetTimeScale(1);
    RoutineHandle fade = owner->StartRoutine(DataManager::FadeAudio(source, 1, DataManager::Fade::Out));
    // 30 frames are half of the fade, hence a held volume between 0.3 and 0.7.
    world.StepFrames(30, kFrame);
    Time::SetTimeScale(0);
    // Two paused frames let a step already under way finish before the count is taken.
    world.StepFrames(2, kFrame);
    const size_t paused = volumes.size();
    const float held = volumes.back();
    world.StepFrames(300, kFrame);
    EXPECT_TRUE(fade.IsRunning()) << "a paused fade does not end";
    EXPECT_EQ(volumes.size(), paused);
    EXPECT_GT(held, 0.3f);
    EXPECT_LT(held, 0.7f);
    Time::SetTimeScale(1);
    world.StepFrames(60, kFrame);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_EQ(volumes.back(), 0);

    // A timer of 0 sets the end at once.
    volumes.clear();
    RoutineHandle instant = owner->StartRoutine(DataManager::FadeAudio(source, 0, DataManager::Fade::In));
    world.Step(kFrame);
    EXPECT_FALSE(instant.IsRunning());
    EXPECT_EQ(volumes, std::vector<float>{1});
}

TEST_F(Fades, AnAudioSourceDestroyedMidFadeIsNotTouched) {
    FakeSource* source = GameObject::Create("Music")->AddComponent<FakeSource>(volumes);
    RoutineHandle fade = owner->StartRoutine(DataManager::FadeAudio(source, 1, DataManager::Fade::Out));
    // The source goes after 10 of about 60 frames, and one more step passes before the count. The
    // 70 that follow are enough for the routine to reach its end.
    world.StepFrames(10, kFrame);
    GameObject::Destroy(source->gameObject());
    world.Step(kFrame);
    size_t touched = volumes.size();
    world.StepFrames(70, kFrame);
    EXPECT_EQ(volumes.size(), touched);
    EXPECT_FALSE(fade.IsRunning()) << "it counts on to its end";
}

TEST_F(Fades, TheMusicFadeOutFindsTheTaggedSource) {
    GameObject* holder = GameObject::Create("DataManager");
    DataManager* dm = holder->AddComponent<DataManager>();
    dm->SetEnabled(false);  // no start-up here
    dm->FadeOutMusic();
    EXPECT_EQ(dm->RoutineCount(), 0u) << "no music object: nothing to fade";

    GameObject* music = GameObject::Create("Music");
    // The music object is looked up by this tag, not by its name.
    music->SetTag("AudioSourceMusic");
    dm->FadeOutMusic();
    EXPECT_EQ(dm->RoutineCount(), 0u) << "a music object without a source";

    music->AddComponent<FakeSource>(volumes);
    dm->FadeOutMusic();
    EXPECT_EQ(dm->RoutineCount(), 1u);
    world.StepFrames(75, kFrame);
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.back(), 0);
    EXPECT_EQ(dm->RoutineCount(), 0u);
}

}  // namespace

namespace {

TEST(GameClock, GetTimeWritesMinutesSecondsAndTenths) {
    World world;
    WorldScope scope{world};
    for (int i = 0; i < 376; ++i) world.Step(0.2);  // 75.2 s of game time
    // 75.2 s is 1 minute, 15 seconds and 2 tenths. The last field is tenths padded to two digits,
    // not hundredths.
    EXPECT_EQ(DataManager::GetTime(), "01:15:02");
}

TEST(Orientation, TheDefaultIsLandscapeAutoRotation) {
    ServicesConfig config;
    config.deviceFacts = DeviceFacts{};  // a 1280 x 720 screen
    Services hub(config);
    Services::SetCurrent(&hub);
    // Starts from portrait and other permissions, so the checks below cannot pass on what was
    // already set.
    hub.Device().SetOrientation(ScreenOrientation::Portrait);
    hub.Device().SetAutoRotation(AutoRotationPermissions{true, true, false, false});
    DataManager::SetDefaultOrientation();
    EXPECT_EQ(hub.Device().Orientation(), ScreenOrientation::LandscapeLeft) << "a wide screen turns to landscape";
    AutoRotationPermissions allowed = hub.Device().AutoRotation();
    EXPECT_FALSE(allowed.portrait);
    EXPECT_FALSE(allowed.portraitUpsideDown);
    EXPECT_TRUE(allowed.landscapeLeft);
    EXPECT_TRUE(allowed.landscapeRight);
    // The hub is local, so it must stop being the current one before it is destroyed.
    Services::SetCurrent(nullptr);
}

}  // namespace
