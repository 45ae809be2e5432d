// The level engine's calls into pause and speed, the display panels, the level end, the per-wave
// save, the action log and the path preview: each does what the running level needs of it now.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/IFadeImage.h"
#include "core/Managers.h"
#include "core/RemoteConfigApp.h"
#include "engine/Application.h"
#include "engine/EventBus.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "level/UiImageFade.h"
#include "services/Services.h"

namespace {

void SetActive(const Ref<GameObject>& ref, bool active) {
    if (GameObject* o = ref.Get(); o && o->activeSelf() != active) o->SetActive(active);
}

void SetButtonSprite(const Ref<Button>& ref, const std::string& sprite) {
    if (Button* b = ref.Get())
        if (UiImage* image = b->GetComponent<UiImage>()) {
            image->sprite = sprite;
            image->overrideSprite = sprite;
        }
}

// Broadcasts an event only when someone listens: the level runs before every listener exists.
void BroadcastHeard(const char* event, bool value) {
    if (EventBus::Current().ListenerCount(event) > 0) EventBus::Current().Broadcast(event, value);
}

}  // namespace

void EngineLevel::UpdateGameSpeed() {
    float speed = Managers::dataManager ? Managers::dataManager->UserData.GameSpeed : 2.f;
    Time::SetTimeScale(GameSpeedStatus == GAME_SPEED_STATUS::GAME_SPEED_NORMAL ? 1.f : speed);
}

void EngineLevel::ButtonClick_PAUSE() {
    isPause = !isPause;
    BroadcastHeard(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE, isPause);
    const std::string& sprite = isPause ? BUTTON_SPRITE_PAUSE_ON : BUTTON_SPRITE_PAUSE_OFF;
    SetButtonSprite(buttonPause, sprite);
    SetButtonSprite(buttonPause2, sprite);
    if (isPause) {
        save_isButtonWaveFlicker = isButtonWaveFlicker;
        isButtonWaveFlicker = false;
        Time::SetTimeScale(0);
    } else {
        UpdateGameSpeed();
        if (save_isButtonWaveFlicker) isButtonWaveFlicker = true;
    }
    Managers::isGameWork();
}

void EngineLevel::ButtonClick_OPTIONS() {
    isOptions = !isOptions;
    BroadcastHeard(GameEventDefine::LEVEL_BUTTON_CLICK_SETTING, isOptions);
    if (isOptions) {
        SetActive(Panel_Options, true);
        save_isButtonWaveFlicker = isButtonWaveFlicker;
        isButtonWaveFlicker = false;
        Time::SetTimeScale(0);
    } else {
        HidePanelSetting();
        if (!isPause) {
            UpdateGameSpeed();
            if (save_isButtonWaveFlicker) isButtonWaveFlicker = true;
        }
    }
    Managers::isGameWork();
}

void EngineLevel::ShowPanels(bool bShow) {
    DataManager* dm = Managers::dataManager.Get();
    isPanelShow = bShow;
    if (dm && dm->UserData.EnableCanvasAnimate && CanvasAC) {
        for (const char* flag : {"isPanelStrike", "isPanelTower", "isPanelDown", "isPanelUp"})
            if (CanvasAC->HasParameter(flag)) CanvasAC->SetBool(flag, bShow);
        return;
    }
    for (const Ref<GameObject>* panel : {&Panel_Strike, &Panel_Up, &Panel_Down_Towers, &Panel_Down})
        SetActive(*panel, bShow);
}

void EngineLevel::PanelWeaponHide(bool isHide) {
    DataManager* dm = Managers::dataManager.Get();
    if (dm && dm->UserData.AutoHidePanels) ShowPanels(!isHide);
}

void EngineLevel::HidePanelSetting() {
    SetActive(Panel_Setting, false);
    SetActive(Panel_Options, false);
}

void EngineLevel::ApplyFreshLevelLayout() {
    DataManager* dm = Managers::dataManager.Get();
    if (dm && dm->UserData.EnableCanvasAnimate && CanvasAC) {
        for (const char* flag : {"isPanelStrike", "isPanelTower", "isPanelDown", "isPanelUp"})
            if (CanvasAC->HasParameter(flag)) CanvasAC->SetBool(flag, true);
        if (CanvasAC->HasParameter("isPanelRightOptions")) CanvasAC->SetBool("isPanelRightOptions", false);
    } else {
        for (const Ref<GameObject>* panel : {&Panel_Strike, &Panel_Up, &Panel_Down_Towers, &Panel_Down})
            SetActive(*panel, true);
        SetActive(Panel_Down_Options, false);
    }
    MoveCameraToDefaults();
}

void EngineLevel::LevelEnd() {
    DataLevel* data = Managers::dataLevel.Get();
    int healthFull = data ? data->HealthFull() : 20;
    float timeMax = data && data->GamePlayTimeMax > 0 ? data->GamePlayTimeMax : 1000.f;
    scores += EngineDefine::MAX_COEFF_SCORES * std::max(1, healthFull - HealthSpent) + EngineDefine::MAX_COEFF_SCORES;
    float t = std::min(GamePlayTime, timeMax);
    scores += static_cast<int>(static_cast<float>(EngineDefine::MAX_COEFF_SCORES) * (2.f - t / timeMax));
    if (scores <= 1) scores = 1;
    Log::Info("level \"" + CurrentLevelName + "\" won with " + std::to_string(scores) + " points");
}

void EngineLevel::GameOver() {
    isGameOver = true;
    Managers::isGameWork();
    if (_StartEngine.IsRunning()) StopRoutine(_StartEngine);
    if (!isOptions) ButtonClick_OPTIONS();
    if (Button* load = Button_LoadGame.Get(); load && load->interactable()) SetActive(PanelGameLoadWave, true);
    if (Button* resume = Button_ResumeGame.Get()) {
        resume->SetInteractable(false);
        resume->gameObject()->SetActive(false);
    }
    Log::Info("level \"" + CurrentLevelName + "\" lost at wave " + std::to_string(CurrentWave));
    // A headless run has no player to restart or leave: it ends a moment after the level does.
    if (Application::isHeadless()) StartRoutine(QuitHeadlessRun());
}

Routine EngineLevel::QuitHeadlessRun() {
    co_await Wait::RealSeconds(HeadlessQuitDelaySeconds);
    Application::Quit();
}

void EngineLevel::ButtonClick_ExitGame() {
    isPause = true;
    const char* next = "LevelScene";
    if (isLevelEnd && !SettingsStore::Current().HasKey(EngineDefine::IS_RATE_GAME) && SceneManager::Exists("RateScene"))
        next = "RateScene";
    if (SceneManager::Exists(next)) {
        SceneManager::LoadScene(next);
        return;
    }
    Log::Info(std::string("level \"") + CurrentLevelName + "\" is over; there is no scene \"" + next + "\" to go to");
    if (Application::isHeadless()) Application::Quit();
}

void EngineLevel::ButtonClick_RestartLevel() {
    isPause = true;
    if (DataManager* dm = Managers::dataManager.Get()) dm->isContinueLoadLevel = false;
    std::string scene = SceneManager::ActiveSceneName();
    UiImage* image = ImageBlackBackground.Get();
    if (!image) {
        SceneManager::LoadScene(scene);
        return;
    }
    auto* fade = image->GetComponent<UiImageFade>();
    if (!fade) fade = image->gameObject()->AddComponent<UiImageFade>();
    StartRoutine(DataManager::FadeTransitionScene(fade, 1, scene));
}

void EngineLevel::AutoSave(bool isSave) {
    (void)isSave;
}

bool EngineLevel::LoadGame(int waveNumber) {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return false;
    std::string key = dm->GetLevelSaveName(CurrentLevelName, waveNumber);
    if (!SettingsStore::Current().HasKey(key)) {
        Log::Error("level \"" + CurrentLevelName + "\": no saved wave under \"" + key + "\"");
        return false;
    }
    Log::Error("level \"" + CurrentLevelName + "\": the saved wave \"" + key + "\" cannot be restored by this version");
    return false;
}

void EngineLevel::ToGameLog(const std::string& EventName, const std::string& EventStringValue) {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm || !dm->UserData.GameLog || isActionReplay) return;
    nlohmann::json entry = {{"C", GamePlayCounter}, {"S", {EventName, EventStringValue}}};
    GameLogList.push_back(entry.dump());
}

void EngineLevel::ToGameLog(const std::string& EventName, const std::string& EventStringValue, Vec2 EventVectorValue) {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm || !dm->UserData.GameLog || isActionReplay) return;
    nlohmann::json entry = {{"C", GamePlayCounter},
                            {"S", {EventName, EventStringValue}},
                            {"V", {{EventVectorValue.x, EventVectorValue.y}}}};
    GameLogList.push_back(entry.dump());
}

void EngineLevel::ButtonGameLoadWaveInit() {}

void EngineLevel::TowerGridInit() {}

void EngineLevel::TowerMoneyChanged() {}

void EngineLevel::LoadGameLogForReplay() {}

void EngineLevel::PlayVoiceNextWave() {}

float EngineLevel::PlayVictoryMusic() {
    return 7;
}

void EngineLevel::FadeInLevel() {
    UiImage* image = ImageBlackBackground.Get();
    if (!image) return;
    auto* fade = image->GetComponent<UiImageFade>();
    if (!fade) fade = image->gameObject()->AddComponent<UiImageFade>();
    StartRoutine(DataManager::FadeTransitionScene(fade, 0, ""));
}

void EngineLevel::SendLevelBegin(int levelNumber, int attempts) {
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    if (!config.le_LevelBegin && !config.le_engine_LevelBegin) return;
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    AnalyticsProperties properties = AnalyticsProperties::object();
    properties["LevelNumber"] = levelNumber;
    properties["Wave"] = dm->WaveNumberLoadLevel;
    properties["LoadLevel"] = dm->isContinueLoadLevel;
    properties["Difficulty"] = SelectedDifficulty;
    properties["Health"] = GetHealth();
    properties["Total money"] = GetMoney();
    properties["Total coins"] = dm->GetCoins();
    properties["remote_config_version"] = config.remote_config_version;
    properties["Version"] = Application::version();
    properties["Attempts"] = attempts;
    if (config.le_LevelBegin) Services::Current().Analytics().LogEvent("LevelBegin", properties);
    if (config.le_engine_LevelBegin) Services::Current().EngineAnalytics().LogEvent("LevelBegin", properties);
}

void EngineLevel::MoveCameraToDefaults() {
    DataLevel* data = Managers::dataLevel.Get();
    Camera* camera = CameraMain.Get();
    if (!data || !camera) return;
    camera->transform().SetPosition(data->CameraDefaultPosition);
    camera->orthographicSize = data->CameraDefaultSize;
}
