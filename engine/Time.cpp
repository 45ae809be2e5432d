/*
 * Answers time queries from the current World's TimeState, looked up again on each call, so the
 * values follow whichever world is current.
 */
#include "engine/Time.h"

#include "engine/World.h"

namespace {
TimeState& T() {
    return World::Current().time();
}
}  // namespace

float Time::deltaTime() {
    // Inside a fixed step this gives the step length, so the same movement code works in both
    // kinds of update.
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero and negative steps are ignored, keeping the old value.
    if (seconds > 0) T().fixedDeltaTime = seconds;
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0: -0.5 is stored as 0.
    T().timeScale = scale < 0 ? 0 : scale;
}
double Time::time() {
    return T().time;
}
double Time::fixedTime() {
    return T().fixedTime;
}
double Time::unscaledTime() {
    return T().unscaledTime;
}
double Time::realtimeSinceStartup() {
    return T().realtimeSinceStartup;
}
double Time::timeSinceLevelLoad() {
    return T().time - T().levelLoadTime;
}
int64_t Time::frameCount() {
    return T().frameCount;
}
int64_t Time::fixedStepCount() {
    return T().fixedStepCount;
}
bool Time::inFixedTimeStep() {
    return T().inFixedStep;
}
