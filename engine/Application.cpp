#include "engine/Application.h"

namespace {
bool quitRequested = false;
int frameRate = 0;
bool headless = true;
}  // namespace

void Application::Quit() {
    quitRequested = true;
}
bool Application::IsQuitRequested() {
    return quitRequested;
}
void Application::ResetQuit() {
    quitRequested = false;
}
int Application::targetFrameRate() {
    return frameRate;
}
void Application::SetTargetFrameRate(int rate) {
    frameRate = rate;
}
bool Application::isHeadless() {
    return headless;
}
void Application::SetHeadless(bool value) {
    headless = value;
}
std::string Application::version() {
    return TD_VERSION;
}
