#pragma once
#include <string>

// Facts and requests about the running program.
class Application {
public:
    // Asks the loop to end after the current frame. A non-zero status says the run failed: it
    // becomes the program's exit status (the highest asked for stays).
    static void Quit(int exitStatus = 0);
    static bool IsQuitRequested();
    static int ExitStatus();
    // Clears a quit request and its status (tests).
    static void ResetQuit();

    // Frames per second the windowed loop aims at (0: its default).
    static int targetFrameRate();
    static void SetTargetFrameRate(int rate);

    // True when no window is shown.
    static bool isHeadless();
    static void SetHeadless(bool headless);

    static std::string version();
};
