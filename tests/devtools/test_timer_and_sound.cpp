// The spare timer service and one-shot sound player, in working and in paused time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devtools/AudioManager.h"
#include "devtools/GameTimer.h"
#include "devtools/OneShotSound.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/AudioSource.h"

namespace {

struct TimerTest : ::testing::Test {
    World world;
    WorldScope scope{world};

    GameTimer* Service(const char* name) {
        world.BeginBuild();
        auto* service = GameObject::Create(name)->AddComponent<GameTimer>();
        world.EndBuild();
        return service;
    }
    // Frames of a quarter second of game time (exact in binary, so the periods end on frames).
    void Frames(int n) { world.StepFrames(n, 0.25); }
    static bool Has(const GameTimer& service, int id) {
        for (const auto& t : service.timers)
            if (t->id == id) return true;
        return false;
    }
};

}  // namespace

TEST_F(TimerTest, ATimerOfThreeTicksCallsAtEachSecondAndGoesTheFrameAfterItsLast) {
    GameTimer* service = Service("Timers");
    std::vector<int64_t> calledAt;
    const int id = service->AddTimer(1, 3, [&] { calledAt.push_back(Time::frameCount()); });
    EXPECT_EQ(id, 1);
    Frames(12);
    EXPECT_EQ(calledAt, (std::vector<int64_t>{4, 8, 12}));
    ASSERT_EQ(service->timers.size(), 1u);
    EXPECT_FALSE(service->timers[0]->isActive);
    EXPECT_EQ(service->removalPending, std::vector<int>{1});
    Frames(1);
    EXPECT_TRUE(service->timers.empty());
    Frames(8);
    EXPECT_EQ(calledAt.size(), 3u);
}

TEST_F(TimerTest, NothingAdvancesWhilePausedAndTheTimerGoesOnAfter) {
    GameTimer* service = Service("Timers");
    int calls = 0;
    service->AddTimer(1, [&] { ++calls; });
    Frames(3);  // 0.75 s
    Time::SetTimeScale(0);
    Frames(40);  // 10 s of real time, none of game time
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(service->timers[0]->last, 0.75f);
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(calls, 1);
    // With the game running twice as fast, a one-second timer calls every half second of real time.
    Time::SetTimeScale(2);
    world.StepFrames(8, 0.125);
    EXPECT_EQ(calls, 3);
}

TEST_F(TimerTest, RatesTicksIdsAndRemovals) {
    GameTimer* service = Service("Timers");
    int everyFrame = 0, forever = 0, added = 0;
    const int a = service->AddTimer(0, [&] { ++everyFrame; });
    const int b = service->AddTimer(-3, -2, [&] { ++forever; });
    EXPECT_EQ(service->timers[1]->rate, 0);
    EXPECT_EQ(service->timers[1]->ticks, 0);
    // A timer that a callback adds is reached in the same pass.
    const int c = service->AddTimer(0, 1, [&] { service->AddTimer(0, 1, [&] { ++added; }); });
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1, 2, 3}));
    Frames(5);
    EXPECT_EQ(everyFrame, 5);
    EXPECT_EQ(forever, 5);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(service->idCounter, 4);

    // Removing an absent id, or one id twice, does nothing more than removing it once.
    service->RemoveTimer(a);
    service->RemoveTimer(a);
    service->RemoveTimer(99);
    Frames(1);
    EXPECT_FALSE(Has(*service, a));
    EXPECT_TRUE(Has(*service, b));
    EXPECT_EQ(everyFrame, 5);
    // Ids are never reused.
    EXPECT_EQ(service->AddTimer(1, [] {}), 5);
}

TEST_F(TimerTest, AFinishedTimerLeavesItsOwnServiceNotTheOneCreatedLast) {
    GameTimer* first = Service("First");
    GameTimer* last = Service("Last");
    EXPECT_EQ(GameTimer::time.Get(), last);
    int lastCalls = 0;
    // Both services hand out id 1: the first's ends after one call, the last's runs for ever.
    EXPECT_EQ(first->AddTimer(0.25f, 1, [] {}), 1);
    EXPECT_EQ(last->AddTimer(0.25f, [&] { ++lastCalls; }), 1);
    Frames(3);
    EXPECT_FALSE(Has(*first, 1));
    ASSERT_TRUE(Has(*last, 1));
    EXPECT_EQ(lastCalls, 3);
}

namespace {

struct SoundTest : ::testing::Test {
    World world;
    WorldScope scope{world};
    // One second of sound.
    std::shared_ptr<AudioClip> clip = std::make_shared<AudioClip>("beep", "", 22050, 1, 22050);

    GameObject* Emitter() {
        world.BeginBuild();
        GameObject* emitter = GameObject::Create("Emitter");
        emitter->transform().SetPosition({3, -2});
        world.EndBuild();
        return emitter;
    }
    // Real seconds until the sound's object is gone, in frames of 1/50 s (to a frame or two: its
    // routine resumes on the first frame past its end).
    double Lifetime(const char* name) {
        for (int frame = 1; frame <= 500; ++frame) {
            world.StepFrames(1, 0.02);
            if (!world.Find(name)) return frame * 0.02;
        }
        return -1;
    }
};

}  // namespace

TEST_F(SoundTest, ASoundOnAnEmitterRidesWithItAndGoesWhenItEnds) {
    GameObject* emitter = Emitter();
    AudioSource* source = AudioManager::Play(clip, emitter->transform(), 0.5f);
    ASSERT_NE(source, nullptr);
    GameObject* object = source->gameObject();
    EXPECT_EQ(object->name(), "Audio: beep");
    EXPECT_EQ(object->transform().parent(), &emitter->transform());
    EXPECT_EQ(object->transform().position(), (Vec2{3, -2}));
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 1);
    EXPECT_EQ(source->clip(), clip);
    EXPECT_NEAR(Lifetime("Audio: beep"), 1.0, 0.05);
    EXPECT_EQ(AudioManager::Play(nullptr, emitter->transform()), nullptr);
}

TEST_F(SoundTest, TheSoundLastsItsLengthOverItsPitchInWorkingAndPausedTime) {
    struct Case {
        const char* what;
        float pitch, timeScale;
        double seconds;
    };
    for (Case c : {Case{"pitch 1", 1, 1, 1.0}, Case{"pitch 0.5 plays twice as long", 0.5f, 1, 2.0},
                   Case{"pitch 2 half as long", 2, 1, 0.5}, Case{"paused: sound keeps real time", 1, 0, 1.0},
                   Case{"paused, pitch 0.5", 0.5f, 0, 2.0}, Case{"the game at double speed", 1, 2, 1.0}}) {
        SCOPED_TRACE(c.what);
        Time::SetTimeScale(c.timeScale);
        AudioSource* source = AudioManager::Play(clip, Vec2{1, 1}, 1, c.pitch);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->gameObject()->transform().position(), (Vec2{1, 1}));
        EXPECT_NEAR(source->GetComponent<OneShotSound>()->lifeTime, c.seconds, 1e-6);
        EXPECT_NEAR(Lifetime("Audio: beep"), c.seconds, 0.05);
        Time::SetTimeScale(1);
    }
}
