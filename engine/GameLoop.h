#pragma once
#include <functional>

class World;

// How long a run lasts and which clock drives it.
struct LoopOptions {
    // Headless runs use a virtual clock of fixed 1/60 s frames: repeatable and as fast as
    // the machine allows. Otherwise frames follow the real clock, paced to targetFrameRate.
    bool virtualClock = true;
    // With the virtual clock, still wait for each frame's moment on the real clock: a window
    // shown at its frame rate whose clock steps a fixed frame time per drawn frame, however
    // late the frame is drawn.
    bool paceFrames = false;
    double frameSeconds = 1.0 / 60.0;
    int targetFrameRate = 60;
    // Stop after this many frames or seconds of unscaled time (negative: no limit).
    long frames = -1;
    double seconds = -1;
};

// Runs frames until the limit, Application::Quit or the stop function says so.
// Returns the number of frames run.
long RunGameLoop(World& world, const LoopOptions& options, const std::function<bool()>& stop = {});
