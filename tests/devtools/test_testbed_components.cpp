// The test components and empty stubs of the scratch scenes: what each one counts, shows or makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "devtools/testbed/ArrayTest.h"
#include "devtools/testbed/MultidimensionalString.h"
#include "devtools/testbed/TestM.h"
#include "devtools/testbed/TestShaders.h"
#include "devtools/testbed/TimerOut.h"
#include "devtools/testbed/testRoutine.h"
#include "devtools/testbed/track.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace {

struct TestbedTest : ::testing::Test {
    World world;
    // Declared after the world, so it is constructed once the world exists and destroyed before
    // the world is.
    WorldScope scope{world};

    // Returns after EndBuild, so a test can still set fields on the component before its first
    // StepFrames. No test deletes the pointer it gets.
    template <class T>
    T* Make(const char* name) {
        world.BeginBuild();
        T* c = GameObject::Create(name)->AddComponent<T>();
        world.EndBuild();
        return c;
    }
};

}  // namespace

TEST_F(TestbedTest, TestRoutineCountsFramesAndBothKindsOfWait) {
    auto* t = Make<testRoutine>("Routines");
    world.StepFrames(10);
    EXPECT_EQ(t->counter_Frame, 10);
    // Both routines ran once when they started and once more at each of the ten waits they ended.
    EXPECT_EQ(t->counter_Routine_return, 10);
    // One more than the other routine over the same ten frames, so the two kinds of wait are not
    // interchangeable.
    EXPECT_EQ(t->counter_Routine_EndOfFrame, 11);
}

TEST_F(TestbedTest, TestShadersShowsZeroUntilTheFirstHalfSecondThenTheFrameRate) {
    auto* t = Make<TestShaders>("Fps");
    world.BeginBuild();
    Text* label = GameObject::Create("Label")->AddComponent<Text>();
    world.EndBuild();
    t->textMesh = label;
    world.StepFrames(20, 0.02);  // 0.4 s
    EXPECT_EQ(t->FPS, 0);
    EXPECT_EQ(label->text, "0");
    world.StepFrames(20, 0.02);  // 0.8 s
    // Forty frames of 0.02 s make 0.8 s, past the first half second, and 1 / 0.02 gives 50.
    EXPECT_EQ(t->FPS, 50);
    world.StepFrames(20, 0.02);
    EXPECT_EQ(label->text, "50");
    EXPECT_FALSE(Application::IsQuitRequested());
}

TEST_F(TestbedTest, TestMAddsUpItsBuffersEveryFrameWrappingAt32Bits) {
    auto* t = Make<TestM>("Load");
    // Set before the first frame, because the component sizes both containers from it no earlier
    // than that.
    t->bufferCount = 64;
    world.StepFrames(1);
    ASSERT_EQ(t->array.size(), 64u);
    ASSERT_EQ(t->list.size(), 64u);
    std::int64_t total = 0;
    for (const auto& p : t->array) {
        ASSERT_EQ(p.buffer.size(), 128u);
        for (int v : p.buffer) {
            ASSERT_GE(v, 0);
            ASSERT_LT(v, 128);
            total += v;
        }
    }
    // These values are left out of the total, so the sum below also shows that the list does not
    // count towards it.
    for (const auto& p : t->list)
        for (int v : p.buffer) ASSERT_LT(v, 1048576);
    EXPECT_EQ(t->sum, static_cast<std::int32_t>(total));
    world.StepFrames(2);
    // The sum is carried from frame to frame: one frame plus two more give three times the total,
    // which also needs the buffers to keep their values.
    EXPECT_EQ(t->sum, static_cast<std::int32_t>(3 * total));
    t->sum = 2147483647;
    world.StepFrames(1);
    // Adding as unsigned wraps where a signed addition would be undefined. A total of 1, for
    // example, would give 2147483648, which reads as -2147483648 in 32 signed bits.
    EXPECT_EQ(t->sum, static_cast<std::int32_t>(static_cast<std::uint32_t>(2147483647) + static_cast<std::uint32_t>(total)));
    EXPECT_EQ(TestM::MAX_BUFFER_SIZE, 1048576);
    EXPECT_EQ(TestM::MAX_BUFFER_SIZE_2, 128);
}

TEST_F(TestbedTest, ArrayTestLogsTestOnce) {
    TempDir dir;
    // Set before the component is made, so a line logged during the build would be caught too.
    Log::SetFile((dir / "log.txt").string());
    auto* t = Make<ArrayTest>("Arrays");
    world.StepFrames(3);
    Log::SetFile("");
    const std::string log = ReadTestFile(dir / "log.txt");
    EXPECT_NE(log.find("test"), std::string::npos) << log;
    // The first and last match coincide only if there is a single one. Without a match both are
    // npos and equal, which is why the check above is needed as well.
    EXPECT_EQ(log.find("test"), log.rfind("test")) << log;
    EXPECT_EQ(t->multidimensional[1].Length(), 4);
    EXPECT_EQ(t->multidimensional[1][1], "test");
    EXPECT_EQ(t->multidimensional[0].Length(), 0);

    MultidimensionalString strings;
    strings.stringArray = {"a", "b", "c"};
    strings[2] = "z";
    EXPECT_EQ(strings[2], "z");
    EXPECT_EQ(strings.LongLength(), 3);
}

TEST_F(TestbedTest, TimerOutCountsDownFifteenMinutesOfFrameTime) {
    auto* t = Make<TimerOut>("Timer");
    world.StepFrames(1, 0.25);
    EXPECT_EQ(t->minutesLeft, 15);
    EXPECT_EQ(t->secondsLeft, 0);
    EXPECT_EQ(t->Label(), "Timer Minutes 15Seconds 0");
    // With the first frame 90.25 s have passed: one whole minute leaves 14, and the 30 s beyond it
    // show as a negative number. Read together, 14 * 60 - 30 is the 810 s left.
    world.StepFrames(4 * 90, 0.25);  // 1:30.25
    EXPECT_EQ(t->minutesLeft, 14);
    EXPECT_EQ(t->secondsLeft, -30);
    EXPECT_TRUE(t->run);
    // 3240 frames add 810 s to the 90.25 s, making 900.25 s, just past the 900 s limit. A step of
    // 0.25 is exact in binary, so no rounding error builds up over so many frames.
    world.StepFrames(4 * 810, 0.25);  // 15:00.25
    EXPECT_FALSE(t->run);
    EXPECT_EQ(t->minutesLeft, 0);
    EXPECT_EQ(t->secondsLeft, 0);
    world.StepFrames(4 * 20, 0.25);
    EXPECT_EQ(t->minutesLeft, 0) << "no longer updated";
    EXPECT_EQ(t->secondsLeft, 0);
}

TEST_F(TestbedTest, TrackPutsItsParticleEffectOnItsObjectAtItsStartSize) {
    Templates::Register("TestTrackParticle", [](GameObject& root) { root.AddComponent<ParticleSystem>(); });
    world.BeginBuild();
    GameObject* object = GameObject::Create("Track");
    object->transform().SetPosition({2, 3});
    auto* t = object->AddComponent<track>();
    // Set before EndBuild, which is why this test builds its object by hand: Make would return too
    // late for that.
    t->trackParticle = "TestTrackParticle";
    world.EndBuild();
    world.StepFrames(1);
    ASSERT_EQ(object->transform().children().size(), 1u);
    GameObject& effect = object->transform().children()[0]->gameObject();
    EXPECT_EQ(effect.transform().position(), (Vec2{2, 3}));
    auto* particles = effect.GetComponent<ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    // The registered template adds a bare particle system and sets no size.
    EXPECT_FLOAT_EQ(particles->main.startSize.constantMax, 0.15f);
    EXPECT_TRUE(particles->isPlaying());
}
