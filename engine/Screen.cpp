#include "engine/Screen.h"

#include <SDL.h>

namespace {

int timeoutValue = Screen::SystemSetting;

}  // namespace

int Screen::sleepTimeout() {
    return timeoutValue;
}

void Screen::SetSleepTimeout(int timeout) {
    timeoutValue = timeout;
    // Without a video subsystem (headless) there is no screen saver to hold off; the window
    // layer reads the setting when it opens.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (timeout == NeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}
