#pragma once
#include <string>

// Facts and requests about the running program.
class Application {
public:
    // Asks the loop to end after the current frame.
    static void Quit();
    static bool IsQuitRequested();
    // Clears a quit request (tests).
    static void ResetQuit();

    // Frames per second the windowed loop aims at (0: its default).
    static int targetFrameRate();
    static void SetTargetFrameRate(int rate);

    // True when no window is shown.
    static bool isHeadless();
    static void SetHeadless(bool headless);

    static std::string version();
};
