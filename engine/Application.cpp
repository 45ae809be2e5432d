/*
 * Holds the quit request, exit status, frame rate and headless flag in file-local variables shared
 * by the whole program; Quit only records a request and ends nothing itself.
 */
#include "engine/Application.h"

namespace {
bool quitRequested = false;
int quitStatus = 0;
int frameRate = 0;
bool headless = true;
}  // namespace

void Application::Quit(int exitStatus) {
    quitRequested = true;
    // Quit(2) followed by Quit(0) leaves 2, so a later plain quit cannot hide a failure.
    if (exitStatus > quitStatus) quitStatus = exitStatus;
}
bool Application::IsQuitRequested() {
    return quitRequested;
}
int Application::ExitStatus() {
    return quitStatus;
}
void Application::ResetQuit() {
    quitRequested = false;
    quitStatus = 0;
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
