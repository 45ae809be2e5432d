/*
 * Steps the world until a quit request, a limit or the stop function ends the run; all of these
 * are checked before a frame, never in the middle of one.
 */
#include "engine/GameLoop.h"

#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/World.h"

long RunGameLoop(World& world, const LoopOptions& options, const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    long frames = 0;
    auto last = Clock::now();
    double elapsed = 0;
    while (!Application::IsQuitRequested()) {
        if (options.frames >= 0 && frames >= options.frames) break;
        // Sixty steps of 1/60 may add up to slightly less than 1; the tolerance prevents an extra
        // frame.
        if (options.seconds >= 0 && elapsed + 1e-9 >= options.seconds) break;
        if (stop && stop()) break;
        double delta = options.frameSeconds;
        if (!options.virtualClock || options.paceFrames) {
            int rate = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : options.targetFrameRate;
            // Measured from when the previous frame really began, so lost time is not caught up
            // with shorter frames.
            auto frameStart = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
            std::this_thread::sleep_until(frameStart);
            auto now = Clock::now();
            if (!options.virtualClock) delta = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        world.Step(delta);
        elapsed += delta;
        ++frames;
    }
    return frames;
}
