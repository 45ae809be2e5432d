/*
 * Averages the frame rate over an interval in Update, while a separate routine copies the latest
 * figure into the label.
 */
#include "devtools/testbed/TestShaders.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

float TestShaders::updateInterval = 0.5f;

void TestShaders::Start() {
    StartRoutine(ShowFps());
}

void TestShaders::Update() {
    timeleft -= Time::deltaTime();
    // A stopped clock has no frame rate to add.
    if (Time::deltaTime() > 0) accum += Time::timeScale() / Time::deltaTime();
    frames += 1;
    if (timeleft <= 0) {
        // `frames` was just incremented, so it is never zero here: 30 frames at 60 each give 1800
        // / 30 = 60.
        FPS = static_cast<int>(accum / frames);
        timeleft = updateInterval;
        accum = 0;
        frames = 0;
    }
    if (Input::GetKey(KeyCode::Escape)) Application::Quit();
}

Routine TestShaders::ShowFps() {
    // Endless by design; each wait hands control back to the engine.
    for (;;) {
        if (Text* label = textMesh.Get()) label->text = std::to_string(FPS);
        co_await Wait::Seconds(0.5);
    }
}

void TestShaders::DumpState(nlohmann::json& fields) const {
    fields["FPS"] = FPS;
}
