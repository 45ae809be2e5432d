// The level engine's calls into pause and speed, the display panels, the level end, the per-wave
// save, the action log and the path preview: each does what the running level needs of it now.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/EngineAudio.h"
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
#include "engine/audio/AudioClip.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "level/ILevelTowers.h"
#include "level/UiImageFade.h"
#include "services/Services.h"

void EngineLevel::ApplyFreshLevelLayout() {
    ShowPanels(true);
    MoveCameraToDefaults();
}

// The wait counts real seconds. GameOver starts this routine, and only when the application runs
// headless.
Routine EngineLevel::QuitHeadlessRun() {
    co_await Wait::RealSeconds(HeadlessQuitDelaySeconds);
    Application::Quit();
}

void EngineLevel::TowerGridInit() {
    // With no tower manager registered the call is skipped, so the level can run without towers.
    if (ILevelTowers* towers = Managers::levelTowers.Get()) towers->InitGridMap();
}

void EngineLevel::TowerMoneyChanged() {
    if (ILevelTowers* towers = Managers::levelTowers.Get()) towers->EventChangeMoney();
}

void EngineLevel::PlayVoiceNextWave() {
    if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playVoice(audio->VOICE_NEXT_WAVE);
}

// Starts the victory clip and returns how long the victory wait must last in seconds:
// VictoryWaitSeconds, or the clip's length if that is longer and the music volume is above 0.
// Without a music source it returns the plain wait and plays nothing.
float EngineLevel::PlayVictoryMusic() {
    float wait = VictoryWaitSeconds;
    EngineAudio* audio = Managers::engineAudio.Get();
    AudioSource* music = audio ? audio->MusicFx.Get() : nullptr;
    if (!music) return wait;
    DataLevel* data = Managers::dataLevel.Get();
    // 20 is the full health taken when no level data is registered, the same fallback that
    // LevelEnd uses for the score.
    const bool fullHealth = GetHealth() == (data ? data->HealthFull() : 20);
    music->Stop();
    std::shared_ptr<AudioClip> clip = EngineAudio::LoadClip(fullHealth ? audio->MUSIC_WIN_20 : audio->MUSIC_WIN);
    music->SetClip(clip);
    music->SetLoop(false);
    if (clip) music->Play();
    else Log::Warning("level \"" + CurrentLevelName + "\": no victory music to play");
    DataManager* dm = Managers::dataManager.Get();
    // A longer clip is heard to its end, when the music is on.
    if (dm && dm->UserData.MusicVolume > 0 && clip && clip->length() > wait) wait = clip->length();
    return wait;
}

// Reuses the fade component on the black image or adds one, so repeated calls don't stack
// components. The target 0 and the empty scene name mark a fade within this scene; FadeToScene
// passes 1 and a scene name to the same routine.
void EngineLevel::FadeInLevel() {
    UiImage* image = hud.ImageBlackBackground.Get();
    if (!image) return;
    auto* fade = image->GetComponent<UiImageFade>();
    if (!fade) fade = image->gameObject()->AddComponent<UiImageFade>();
    StartRoutine(DataManager::FadeTransitionScene(fade, 0, ""));
}

// Each analytics service has its own switch in the remote config, and with both off nothing is
// gathered. The same property object goes to either service, so their events carry equal values.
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
    // Position and size are set together or not at all, so the view can't end up half at its
    // defaults.
    if (!data || !camera) return;
    camera->transform().SetPosition(data->CameraDefaultPosition);
    camera->orthographicSize = data->CameraDefaultSize;
}
