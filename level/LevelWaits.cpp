#include "level/LevelWaits.h"

#include "core/Managers.h"
#include "engine/Time.h"

Routine WaitWorkingFixedStep() {
    co_await Wait::FixedStep();
    while (!Managers::isGameWork_cached) co_await Wait::FixedStep();
}

Routine WaitWorkingSeconds(float seconds) {
    if (seconds <= 0) co_return;
    float rest = seconds;
    while (true) {
        co_await Wait::FixedStep();
        if (!Managers::isGameWork_cached) continue;
        float step = Time::fixedDeltaTime();
        rest -= step;
        // A float rest of a few millionths is a whole number of steps, not one step more.
        if (rest <= step * 1e-3f) co_return;
    }
}
