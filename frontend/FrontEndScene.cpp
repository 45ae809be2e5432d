/*
 * Holds the start, text, fade and event steps that the front-end scene controllers share. A
 * controller awaits WaitForDataManager first, which fills the data manager reference and sets the
 * started flag; Lang then reads its texts through that reference. The fades differ only in the
 * target opacity and scene name they pass on.
 */
#include "frontend/FrontEndScene.h"

#include "core/DataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "level/UiImageFade.h"
#include "services/Services.h"

Routine FrontEndScene::WaitForDataManager() {
    GameObject* holder = GameObject::FindWithTag("DataManager");
    // An existing data manager is preferred, so a new one is made only when the tag finds none.
    if (!holder && Templates::Exists(DataManagerTemplate)) holder = Templates::Instantiate(DataManagerTemplate, {0, 0}, 0);
    if (holder) dataManager = holder->GetComponent<DataManager>();

    const double deadline = Time::realtimeSinceStartup() + START_TIME_OUT;
    while (true) {
        // Read again every frame, so the loop never holds a pointer to a component destroyed
        // between frames.
        DataManager* dm = dataManager.Get();
        if (dm && dm->status() == ManagerStatus::Started) break;
        // The flag keeps the error from being logged again on each later frame. It also stays set
        // after a late start, so DumpState still reports the delay.
        if (!timedOut_ && Time::realtimeSinceStartup() >= deadline) {
            timedOut_ = true;
            Log::Error("scene \"" + gameObject()->name() + "\": the data manager " +
                       (dm ? "has not started" : "is missing") + " after " + std::to_string(int(START_TIME_OUT)) +
                       " s; the start error is shown");
            if (Text* label = labelStartError.Get()) {
                label->text = START_ERROR_TEXT;
                label->gameObject()->SetActive(true);
            }
        }
        co_await Wait::Frame();
    }
    if (timedOut_)
        if (Text* label = labelStartError.Get()) label->gameObject()->SetActive(false);
    started_ = true;
}

std::string FrontEndScene::Lang(const std::string& key) const {
    if (const DataManager* dm = dataManager.Get()) return dm->GetText(key);
    return key;
}

void FrontEndScene::Reveal() {
    StartRoutine(DataManager::FadeTransitionScene(ImageBlackBackground.Get(), 0, ""));
}

void FrontEndScene::FadeToScene(const std::string& sceneName) {
    StartRoutine(DataManager::FadeTransitionScene(ImageBlackBackground.Get(), 1, sceneName));
}

void FrontEndScene::FadeToBlack() {
    StartRoutine(DataManager::FadeTransitionScene(ImageBlackBackground.Get(), 1, ""));
}

void FrontEndScene::SendEvent(const std::string& name, const nlohmann::ordered_json& properties, bool toAnalytics,
                              bool toEngine) {
    if (!Services::HasCurrent()) return;
    if (toAnalytics) Services::Current().Analytics().LogEvent(name, properties);
    if (toEngine) Services::Current().EngineAnalytics().LogEvent(name, properties);
}

void FrontEndScene::DumpState(nlohmann::json& fields) const {
    fields["isStarted"] = started_;
    fields["isStartTimedOut"] = timedOut_;
}
