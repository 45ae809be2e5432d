/*
 * Runs the loading screen between the map and a level. Start picks the number of percentage steps
 * and launches Init, which waits for the player's data, fills in the texts, reveals the screen and
 * hands over to LoadGameScene. That routine loads the level in the background with activation held
 * back, feeds frame time and load state to LoadingProgress, and releases the level once the
 * percentage is done. The texts must be filled before a tip is drawn, and the step count must be
 * set before the loading routine uses it.
 */
#include "frontend/LoadScene.h"

#include <cmath>

#include "core/DataManager.h"
#include "core/RemoteConfigApp.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/FrontEndPictures.h"
#include "frontend/LoadingProgress.h"
#include "frontend/SceneNames.h"

void LoadScene::Start() {
    Time::SetTimeScale(1);
    // The upper bound is exclusive, so the count is 11 to 16.
    rndStepPercent = Random::Range(11, 17);
    StartRoutine(Init());
    const DataManager* dm = dataManager.Get();
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    // The routine is already running here; this return skips just the analytics event, when there
    // is no data manager yet or both event switches are off.
    if (!dm || (!config.le_LoadScene && !config.le_engine_LoadScene)) return;
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    p["Level"] = dm->GetLevelNumber(dm->UserData.CurrentLevelName);
    p["Difficulty"] = dm->UserData.SelectedDifficulty;
    p["remote_config_version"] = config.remote_config_version;
    p["Version"] = Application::version();
    p["Total coins"] = dm->GetCoins();
    SendEvent("LoadScene", p, config.le_LoadScene, config.le_engine_LoadScene);
}

Routine LoadScene::Init() {
    co_await WaitForDataManager();
    InitLang();
    // The tip is drawn from keys 0 to 16, which InitLang has just filled. Drawn before that call,
    // the map would be empty.
    if (Text* t = labelInfo.Get()) t->text = Dictionary_Description[Random::Range(0, static_cast<int>(Dictionary_Description.size()))];
    if (Text* t = labelPercent.Get()) t->text = "0 %";
    Reveal();
    StartRoutine(LoadGameScene());
}

void LoadScene::InitLang() {
    if (Text* t = labelLoading.Get()) t->text = Lang("LABEL_LOADING");
    // Map keys count from 0 while the text keys count from 1: entry 0 holds LABEL_LOADING_INFO_1
    // and entry 16 holds LABEL_LOADING_INFO_17.
    for (int i = 0; i < TIP_COUNT; ++i) Dictionary_Description[i] = Lang("LABEL_LOADING_INFO_" + std::to_string(i + 1));
}

Routine LoadScene::LoadGameScene() {
    co_await Wait::Seconds(0.6f);
    DataManager& dm = *dataManager.Get();
    std::string name = dm.UserData.CurrentLevelName;
    // Only a level scene is loaded: a stored key that names none (or names another kind of scene)
    // falls back to the first level.
    if (!SceneNames::IsLevelScene(name)) {
        // The stored name is cut to 80 characters so that a damaged value cannot flood the log.
        Log::Warning("loading: the current level \"" + name.substr(0, 80) + "\" is no level scene; \"" +
                     SceneNames::FIRST_LEVEL + "\" is loaded");
        name = SceneNames::FIRST_LEVEL;
        // The fallback is written back and marked as modified, so the player's data agrees with
        // the level that is loaded.
        dm.UserData.CurrentLevelName = name;
        dm.ModifyUserData = true;
    }
    // The check is repeated because the name may have been replaced above; a failed check and a
    // failed load both end in the null case below.
    asyncLoad_ = SceneNames::IsLevelScene(name) ? World::Current().LoadSceneAsync(name) : nullptr;
    if (!asyncLoad_) {
        // The routine ends here, so the percentage stays at 0 and the dump shows this text as what
        // is loading.
        loading_ = "LoadSceneAsync(" + name + ") Error";
        Log::Error(loading_);
        co_return;
    }
    loading_ = name;
    asyncLoad_->allowSceneActivation = false;

    LoadingProgress percentage(rndStepPercent, MinimumTimeLeftLoading);
    while (true) {
        // A load progress of 0.9 counts as ready, since the last part waits for the activation
        // held back above.
        progress_ = percentage.Advance(Time::deltaTime(), asyncLoad_->progress() >= 0.9f);
        std::string percent = LoadingProgress::Text(progress_);
        // Stores a text when it differs from the previous one, so the list holds the visible steps
        // and not one entry per frame.
        if (shown_.empty() || shown_.back() != percent) shown_.push_back(percent);
        if (Text* t = labelPercent.Get()) t->text = percent;
        if (percentage.done()) {
            asyncLoad_->allowSceneActivation = true;
            co_return;
        }
        co_await Wait::Frame();
    }
}

void LoadScene::DumpState(nlohmann::json& fields) const {
    FrontEndScene::DumpState(fields);
    fields["rndStepPercent"] = rndStepPercent;
    fields["progress"] = progress_;
    fields["shownPercents"] = shown_;
    fields["loading"] = loading_;
}

void LoadScene::Build() {
    FrontEndLayout ui(SceneNames::LOAD);
    auto* scene = GameObject::Create("LoadScene")->AddComponent<LoadScene>();
    RectTransform* emblem = ui.Rect("Emblem", ui.root(), {0.5f, 0.5f}, {0, 110}, {260, 260});
    ui.Image(emblem, FrontEndPictures::EMBLEM)->raycastTarget = false;
    scene->labelLoading = ui.Label("labelLoading", ui.root(), {0.5f, 0.5f}, {0, -50}, {600, 50}, 32);
    scene->labelPercent = ui.Label("labelPercent", ui.root(), {0.5f, 0.5f}, {0, -100}, {300, 50}, 36);
    RectTransform* plate = ui.Rect("Panel_Info", ui.root(), {0.5f, 0.5f}, {0, -220}, {1040, 120});
    ui.Image(plate, "", Color{0.1f, 0.13f, 0.08f, 0.75f});
    Text* info = ui.Label("labelInfo", plate->transform(), {0.5f, 0.5f}, {0, 0}, {940, 110}, 22);
    info->wrap = true;
    scene->labelInfo = info;
    scene->ImageBlackBackground = ui.Cover(scene->labelStartError);
}
