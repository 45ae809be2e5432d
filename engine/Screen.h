#pragma once

// Screen settings that the game asks for: whether the display may dim and sleep while the
// game runs. The window layer applies them when it opens its window.
class Screen {
public:
    // Values of the sleep timeout: never dim, or leave it to the system.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int sleepTimeout();
    // Never sleeping also keeps the system's screen saver off while the game's window is open.
    static void SetSleepTimeout(int timeout);
};
