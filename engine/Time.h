#pragma once
#include <cstdint>

// The clocks of one world, advanced by World::Step.
struct TimeState {
    double time = 0;                 // scaled game time since start (fixed time inside a fixed step)
    double frameTime = 0;            // scaled game time at the start of this frame
    double fixedTime = 0;            // scaled time of the last fixed step
    double unscaledTime = 0;         // real frame time since start, ignoring the time scale
    double realtimeSinceStartup = 0; // the clock itself
    double levelLoadTime = 0;        // frameTime when the active scene was loaded
    double accumulator = 0;          // scaled time not yet spent on fixed steps
    float deltaTime = 0;             // scaled, capped at maximumDeltaTime
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

// The current world's clocks, read the way game code expects them.
class Time {
public:
    // Inside a fixed step: the fixed delta; elsewhere the scaled frame delta.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    // 0 stops fixed steps and scaled waits; 2 runs twice as many fixed steps per real second.
    static void SetTimeScale(float scale);
    static double time();
    static double fixedTime();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static double timeSinceLevelLoad();
    static int64_t frameCount();
    static int64_t fixedStepCount();
    static bool inFixedTimeStep();
};
