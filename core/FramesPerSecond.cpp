/*
 * Waits for the data manager to start, then copies its FPS figure into the text on the same
 * object, in one routine that runs until the label is gone.
 */
#include "core/FramesPerSecond.h"

#include "core/DataManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"

void FramesPerSecond::Start() {
    textMesh = GetComponent<Text>();
    if (textMesh) StartRoutine(ShowFps());
}

Routine FramesPerSecond::ShowFps() {
    while (!DataManager::dataManager || DataManager::dataManager->status() != ManagerStatus::Started)
        co_await Wait::Frame();
    // Zero makes the first pass write the label at once.
    float countdown = 0;
    while (true) {
        // Fetched anew each frame, as the label may be destroyed between two frames.
        Text* label = textMesh.Get();
        if (!label) co_return;
        if (countdown <= 0) {
            if (DataManager* dm = DataManager::dataManager) label->text = ToStringCurrent(static_cast<double>(dm->FPS), "f2");
            countdown = updateInterval;
        }
        // Game time: while the game is paused the label keeps its figure.
        countdown -= Time::deltaTime();
        co_await Wait::Frame();
    }
}
