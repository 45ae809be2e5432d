// Time control of a running level: the pause and options toggles, the two-step game speed, the
// back key, the application going to the background and the options panel's controls.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/IShopManager.h"
#include "core/Managers.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "level/DisplayControls.h"
#include "level/EngineLevel.h"
#include "level/ILevelTowers.h"

using namespace DisplayControls;

namespace {

// Stops and restarts the level's time for the pause and options buttons, the back key and the
// application's pause, and stores the choices made on the options panel. Pause and options are
// separate flags: each toggle asks isTimeRunning() before it flips its own flag, stops time when
// the flag goes on, and resumes only if isTimeRunning() holds after it goes off. A resume takes
// its time scale from UpdateGameSpeed, which chooses by GameSpeedStatus. The back key and the
// application's pause go through ButtonClick_OPTIONS, so they share its effects.
bool IsStarted(const IGameManager* m) {
    return m && m->status() == ManagerStatus::Started;
}

// Stops time for a pause or the options. The wave button's blinking is saved only when time was
// running: the second of two stops (options opened while paused) must not save "not blinking".
void StopTime(EngineLevel& level, bool wasRunning) {
    if (wasRunning) {
        level.save_isButtonWaveFlicker = level.isButtonWaveFlicker;
        level.isButtonWaveFlicker = false;
    }
    Time::SetTimeScale(0);
}

// Runs time again at the game speed, with the wave button blinking when it blinked before.
void ResumeTime(EngineLevel& level) {
    level.UpdateGameSpeed();
    // Just a saved true is written back, so a button that began to blink while time stood still is
    // not switched off by the resume.
    if (level.save_isButtonWaveFlicker) level.isButtonWaveFlicker = true;
}

}  // namespace

void EngineLevel::UpdateGameSpeed() {
    if (GameSpeedStatus == GAME_SPEED_STATUS::GAME_SPEED_NORMAL) {
        Time::SetTimeScale(1);
        return;
    }
    // The factor for high speed when there is no data manager to ask.
    float speed = 2;
    if (DataManager* dm = Managers::dataManager.Get()) {
        speed = dm->UserData.GameSpeed;
        // NaN passes the comparison with 0 unnoticed, so the finite test is needed as well. The
        // bad setting is overwritten in place, which keeps the error from being logged again at
        // the next speed change.
        if (!std::isfinite(speed) || speed <= 0) {
            Log::Error("player setting GameSpeed " + std::to_string(speed) + " is no speed factor; 2 is used");
            dm->UserData.GameSpeed = speed = 2;
        }
    }
    Time::SetTimeScale(speed);
}

void EngineLevel::ButtonClick_PAUSE() {
    DataManager* dm = Managers::dataManager.Get();
    // The frame-rate figures start over at each pause and each resume, provided the display is on
    // and the four labels exist.
    if (dm && dm->UserData.DisplayFPS && hud.label_FPS && hud.label_FPS_MIN && hud.label_FPS_MAX && hud.label_FPS_AVG) {
        FPS_AVG.clear();
        dm->FPS = dm->FPS_MIN = dm->FPS_MAX = 0;
        for (const Ref<Text>* label : {&hud.label_FPS, &hud.label_FPS_MIN, &hud.label_FPS_MAX, &hud.label_FPS_AVG}) SetLabel(*label, "");
    }

    // Must be read before the flag flips. Afterwards the level already counts as paused, and
    // StopTime would not save the wave button's blinking.
    bool wasRunning = isTimeRunning();
    isPause = !isPause;
    BroadcastHeard(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE, isPause);

    const std::string& sprite = isPause ? BUTTON_SPRITE_PAUSE_ON : BUTTON_SPRITE_PAUSE_OFF;
    SetButtonSprite(hud.buttonPause, sprite);
    SetButtonSprite(hud.buttonPause2, sprite);
    // Time runs again only when the options panel is closed as well: a resume behind the open
    // panel would let the level play on unseen.
    if (isPause) StopTime(*this, wasRunning);
    else if (isTimeRunning()) ResumeTime(*this);

    // The footprint circles follow the pause only while the registry holds towers (or fireballs);
    // a tower still being dragged into place keeps its own circle.
    ILevelTowers* towers = Managers::levelTowers.Get();
    if (towers && towers->HasTowers())
        BroadcastHeard(GameEventDefine::TOWER_BASE_RADIUS, isPause);

    IShopManager* shop = Managers::engineShop.Get();
    // With the shop open during a pause the road markers stay as they are. Otherwise they appear
    // with the pause and vanish with the resume, but only after the first wave and with the path
    // toggle on; before that InitDrawPathUnitEnemy decides about them.
    if (!(shop && shop->IsShopOpen() && isPause)) {
        if (!isFirstWave && hud.ShowPathToggle && hud.ShowPathToggle->isOn()) ShowPathUnitEnemy(isPause);
        if (isTimeRunning()) UpdateGameSpeed();
    }
    Managers::isGameWork();
}

void EngineLevel::ButtonClick_OPTIONS() {
    bool wasRunning = isTimeRunning();
    isOptions = !isOptions;
    BroadcastHeard(GameEventDefine::LEVEL_BUTTON_CLICK_SETTING, isOptions);
    if (isOptions) {
        SetButtonSprite(hud.buttonOptions, BUTTON_SPRITE_OPTIONS_ON);
        SetButtonSprite(hud.buttonOptions2, BUTTON_SPRITE_OPTIONS_ON);
        ShowPanelSetting();
        StopTime(*this, wasRunning);
    } else {
        SetButtonSprite(hud.buttonOptions, BUTTON_SPRITE_OPTIONS_OFF);
        SetButtonSprite(hud.buttonOptions2, BUTTON_SPRITE_OPTIONS_OFF);
        HidePanelSetting();
        if (isTimeRunning()) ResumeTime(*this);
    }
    // Waves may have been saved since the last look, so the saved-waves rows are read again from
    // the settings at each opening and closing.
    UpdateUIButtonGameLoad();
    if (DataManager* dm = Managers::dataManager.Get()) dm->SaveAdsData();
    Managers::isGameWork();
}

void EngineLevel::ButtonClick_RESUME() {
    ButtonClick_OPTIONS();
}

// Closes one layer per call: with the saved-waves panel open over the options, the first call
// closes that panel and the second the options. After the level's end the options are no longer
// toggled, though the saved-waves panel can still be closed.
void EngineLevel::ButtonClick_RESUME_BG() {
    if (IsActive(hud.PanelGameLoadWave)) {
        SetActive(hud.PanelGameLoadWave, false);
        return;
    }
    if (!isLevelEnd && !isGameOver) ButtonClick_OPTIONS();
}

void EngineLevel::AppPause() {
    EngineLevel* level = Managers::engineLevel.Get();
    DataManager* dm = Managers::dataManager.Get();
    IShopManager* shop = Managers::engineShop.Get();
    if (!level || !dm || !shop) return;
    if (!IsStarted(level) || !IsStarted(dm)) return;
    // ButtonClick_OPTIONS is a toggle, so calling it with the options already open would close
    // them and could set time running in the background. A level that is paused or has its shop
    // open is left as it is.
    if (level->isOptions || level->isPause || shop->IsShopOpen()) return;
    level->ButtonClick_OPTIONS();
}

void EngineLevel::OnApplicationPause(bool pauseStatus) {
    // Coming back changes nothing: the player closes the options panel.
    if (pauseStatus) AppPause();
}

void EngineLevel::ButtonClick_SPEED() {
    GameSpeedStatus = GameSpeedStatus == GAME_SPEED_STATUS::GAME_SPEED_NORMAL ? GAME_SPEED_STATUS::GAME_SPEED_HIGH
                                                                             : GAME_SPEED_STATUS::GAME_SPEED_NORMAL;
    // While time is stopped just the status changes. Setting a scale here would end the pause;
    // ResumeTime applies the new speed later.
    if (isTimeRunning()) UpdateGameSpeed();
    UpdateUI_ButtonSpeed();
}

void EngineLevel::UpdateUI_ButtonSpeed() {
    const std::string* sprite = nullptr;
    if (GameSpeedStatus == GAME_SPEED_STATUS::GAME_SPEED_HIGH) sprite = &BUTTON_SPRITE_SPEED_ON;
    else if (GameSpeedStatus == GAME_SPEED_STATUS::GAME_SPEED_NORMAL) sprite = &BUTTON_SPRITE_SPEED_OFF;
    if (!sprite) return;
    SetButtonSprite(hud.buttonSpeed, *sprite);
    SetButtonSprite(hud.buttonSpeed2, *sprite);
}

void EngineLevel::GameSpeed() {
    DataManager* dm = Managers::dataManager.Get();
    Slider* slider = hud.SliderSpeed.Get();
    if (!dm || !slider) return;
    float value = slider->value();
    // A factor of 1 is refused too, since high speed would then equal normal speed. An accepted
    // value is stored but not applied here: it takes effect at the next UpdateGameSpeed, for
    // instance when the options close.
    if (!std::isfinite(value) || value <= 1) {
        Log::Error("speed slider value " + std::to_string(value) + " is no high-speed factor; the setting stays");
        return;
    }
    dm->UserData.GameSpeed = value;
    dm->ModifyUserData = true;
}

// Has no effect while time may not run, so a caller cannot end the player's pause through it.
void EngineLevel::StartGameTime() {
    if (isTimeRunning()) ResumeTime(*this);
}

void EngineLevel::StopGameTime() {
    StopTime(*this, true);
}

void EngineLevel::NormalGameTime() {
    GameSpeedStatus = GAME_SPEED_STATUS::GAME_SPEED_NORMAL;
    if (isTimeRunning()) UpdateGameSpeed();
}

void EngineLevel::SetButtonResumeGame(bool isActive) {
    if (Button* b = hud.Button_ResumeGame.Get()) {
        b->SetInteractable(isActive);
        b->gameObject()->SetActive(isActive);
    }
}

// Stores the index, 0 to 2, of the first toggle that is on. When none is on, the stored choice
// stays.
void EngineLevel::ButtonClick_PanelOptionsToggle() {
    for (int i = 0; i < 3; ++i)
        if (Toggle* t = hud.PanelOptionsToggle[i].Get(); t && t->isOn()) {
            SettingsStore::Current().SetInt(EngineDefine::PANEL_OPTIONS_TOGGLE, i);
            SettingsStore::Current().Save();
            return;
        }
}

void EngineLevel::ButtonClick_ShowPathToggle() {
    Toggle* toggle = hud.ShowPathToggle.Get();
    if (!toggle) return;
    SettingsStore::Current().SetInt(EngineDefine::PANEL_SHOW_PATH_TOGGLE, toggle->isOn() ? 1 : 0);
    // After the first wave the markers belong to the pause, so they follow the toggle at once only
    // during one. At other times the choice is just stored, and the next pause reads the toggle.
    if (!isFirstWave && isPause) ShowPathUnitEnemy(toggle->isOn());
    SettingsStore::Current().Save();
}

void EngineLevel::ButtonClick_Screenshot() {}

void EngineLevel::ButtonClick_LanguageOK() {}

void EngineLevel::UpdateBackKey() {
    // Acts on the key's release, so holding the key down does not close several layers in a row.
    if (Input::GetKeyUp(KeyCode::Escape)) ButtonClick_RESUME_BG();
}

void EngineLevel::DumpLevelFlow(nlohmann::json& fields) const {
    fields["GameSpeedStatus"] = static_cast<int>(GameSpeedStatus);
    fields["timeScale"] = Time::timeScale();
    fields["isGameWork"] = Managers::isGameWork_cached;
    fields["isPanelShow"] = isPanelShow;
    fields["isButtonWaveFlicker"] = isButtonWaveFlicker;
    PanelRow row = CurrentPanelRow();
    fields["panels"] = {{"down", row.down},
                        {"towers", row.towers},
                        {"up", row.up},
                        {"strike", row.strike},
                        {"downOptions", row.downOptions}};
    fields["panelLayout"] = PanelLayoutIndex();
    fields["optionsPanelOpen"] = hud.Panel_Setting && hud.Panel_Setting->activeSelf();
    fields["GamePlayTime"] = GamePlayTime;
    // The end's figures appear only once the record is done, so a missing levelEnd means that the
    // level has not been settled, not that its award is empty.
    if (levelEndRecord.done) {
        fields["levelEnd"] = {{"recorded", levelEndRecord.recorded},
                              {"storedScoreBefore", levelEndRecord.storedScoreBefore},
                              {"award", levelEndRecord.award},
                              {"nextLevel", levelEndRecord.nextLevel}};
    }
    if (!levelEndRecord.nextScene.empty()) fields["leavingFor"] = levelEndRecord.nextScene;
}
