#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/GameLoop.h"
#include "engine/World.h"

namespace {

// Six frames, each drawn late (a busy machine): 30 ms of real time where 1/60 s was planned.
TimeState RunSlowFrames(const LoopOptions& base) {
    Application::ResetQuit();
    World world;
    WorldScope scope(world);
    world.AddFrameStartHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
    LoopOptions options = base;
    options.frames = 6;
    EXPECT_EQ(RunGameLoop(world, options), 6);
    return world.time();
}

}  // namespace

TEST(GameLoop, TheFixedFrameClockStepsOneFrameTimePerFrameHoweverLateTheFramesAre) {
    LoopOptions fixed;
    fixed.virtualClock = true;
    fixed.paceFrames = true;
    TimeState t = RunSlowFrames(fixed);
    EXPECT_DOUBLE_EQ(t.unscaledTime, 6.0 / 60.0);
    EXPECT_EQ(t.fixedStepCount, 5) << "0.1 s of 0.02 s steps";

    // The real clock counts the time the frames took (a frame's delta is the time of the one before).
    LoopOptions real;
    real.virtualClock = false;
    TimeState r = RunSlowFrames(real);
    EXPECT_GE(r.unscaledTime, 5 * 0.030);
    EXPECT_GT(r.fixedStepCount, 5);
}

TEST(GameLoop, ASecondsLimitOnTheFixedFrameClockIsThatManyFrames) {
    Application::ResetQuit();
    World world;
    WorldScope scope(world);
    LoopOptions options;
    options.virtualClock = true;
    options.paceFrames = true;
    options.seconds = 0.25;
    EXPECT_EQ(RunGameLoop(world, options), 15);
}
