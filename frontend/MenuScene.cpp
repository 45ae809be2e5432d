/*
 * Drives the main menu: it shows the player's saved options, writes changes back to the user data
 * and leads to the other scenes or out of the game. Init waits for the data manager, then sets
 * captions, toggles and sliders before revealing the screen. While it sets the toggles,
 * isButtonPress is false, which makes OptionToggled ignore their handlers. The handlers that leave
 * the menu share leaving_, so the first exit wins and later presses do nothing. Option handlers
 * change the data in memory and mark it modified; the save comes with the handlers that leave.
 */
#include "frontend/MenuScene.h"

#include <cmath>

#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "core/RemoteConfigApp.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/FrontEndPictures.h"
#include "frontend/SceneNames.h"
#include "services/Services.h"

namespace {

// One caption: its label, its text key and whether its shadows follow the font-shadow option.
struct Caption {
    // A pointer to the member, not to a label, so the table can be constant and serve any
    // MenuScene instance.
    Ref<Text> MenuScene::*label;
    const char* key;
    bool shadow;
};

// InitLang, FontShadowLabel and DumpState all loop over this table, so a row added here gets its
// text, its shadow setting and its dump entry together. The three rows marked false keep their
// shadows whatever the option says.
constexpr Caption kCaptions[] = {
    {&MenuScene::label_Support, "LABEL_SUPPORT", false},
    {&MenuScene::label_StartGame, "LABEL_START_GAME", true},
    {&MenuScene::label_Graphics, "LABEL_GRAPHICS", true},
    {&MenuScene::label_Options, "LABEL_OPTIONS", true},
    {&MenuScene::label_MoreGames, "LABEL_MORE_GAMES", true},
    {&MenuScene::label_Exit, "LABEL_EXIT", true},
    {&MenuScene::label_Sound, "LABEL_SOUND", true},
    {&MenuScene::label_Music, "LABEL_MUSIC", true},
    {&MenuScene::label_Language, "LABEL_LANGUAGE", true},
    {&MenuScene::label_Leaderboard, "LABEL_LEADERBOARD", true},
    {&MenuScene::label_Shake, "LABEL_SHAKE", true},
    {&MenuScene::label_Back1, "LABEL_BACK", true},
    {&MenuScene::label_GamesService, "LABEL_GAMESSERVICE", true},
    {&MenuScene::label_MaxScale, "LABEL_MAX_SCALE", true},
    {&MenuScene::label_Damage, "LABEL_DAMAGE", true},
    {&MenuScene::label_Back2, "LABEL_BACK", true},
    {&MenuScene::label_EnableCanvasAnimate, "LABEL_UI_ANIMATE", true},
    {&MenuScene::label_EnableExplosion, "LABEL_EXPLOSION", true},
    {&MenuScene::label_EnableSmoke, "LABEL_SMOKE", true},
    {&MenuScene::label_EnableLeaves, "LABEL_LEAVES", true},
    {&MenuScene::label_EnableWater, "LABEL_WATER_ANIMATE", true},
    {&MenuScene::label_Enable60FPS, "LABEL_60FPS", true},
    {&MenuScene::label_TreesAlpha, "TREES_ALPHA", true},
    {&MenuScene::label_NearestPath, "TARGET_NEAREST_PATH", true},
    {&MenuScene::label_FontShadow, "FONT_SHADOW", true},
    {&MenuScene::label_Rate, "LABEL_RATE_BUTTON", false},
    {&MenuScene::label_ClearProgress, "LABEL_CLEAR_PROGRESS", false},
};

const auto& Config() { return RemoteConfigApp::AnalitycsConfig; }

}  // namespace

// The events go out without waiting for the data manager, so the coin total is 0 when there is
// none yet. Missing services or ads that are unsupported or not initialized end the method after
// the first event.
void MenuScene::Start() {
    Time::SetTimeScale(1);
    StartRoutine(Init());
    SendEvent("MenuScene", nlohmann::ordered_json::object(), Config().le_MenuScene, Config().le_engine_MenuScene);
    if (!Services::HasCurrent()) return;
    IRewardedAds& ads = Services::Current().Ads();
    if (!ads.IsSupported() || !ads.IsInitialized()) return;
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    p["remote_config_version"] = Config().remote_config_version;
    p["Version"] = Application::version();
    p["Total coins"] = dataManager.Get() ? dataManager.Get()->GetCoins() : 0;
    // The two ad kinds are checked independently, and each outcome has a separate switch per
    // analytics service. The names sent to Analytics end in an underscore, those sent to
    // EngineAnalytics do not.
    if (ads.IsReady("video")) {
        if (Config().le_AutoAdAvailable) Services::Current().Analytics().LogEvent("AutoAdAvailable_", p);
        if (Config().le_engine_AutoAdAvailable) Services::Current().EngineAnalytics().LogEvent("AutoAdAvailable", p);
    } else {
        if (Config().le_AutoAdNotAvailable) Services::Current().Analytics().LogEvent("AutoAdNotAvailable_", p);
        if (Config().le_engine_AutoAdNotAvailable) Services::Current().EngineAnalytics().LogEvent("AutoAdNotAvailable", p);
    }
    if (ads.IsReady("rewardedVideo")) {
        if (Config().le_AdAvailable) Services::Current().Analytics().LogEvent("AdAvailable_", p);
        if (Config().le_engine_AdAvailable) Services::Current().EngineAnalytics().LogEvent("AdAvailable", p);
    } else {
        if (Config().le_AdNotAvailable) Services::Current().Analytics().LogEvent("AdNotAvailable_", p);
        if (Config().le_engine_AdNotAvailable) Services::Current().EngineAnalytics().LogEvent("AdNotAvailable", p);
    }
}

Routine MenuScene::Init() {
    co_await WaitForDataManager();
    DataManager& dm = *dataManager.Get();
    StartRoutine(CheckInitSupport());
    InitLang();
    if (ButtonData* b = btn_ClearProgress.Get()) b->EnableButton();
    // The connection is looked at once, here; the button does not follow a later change by this
    // line.
    if (ButtonData* b = btnLeaderboard.Get()) dm.isConnected() ? b->EnableButton() : b->DisableButton();

    // Setting a toggle can call its click handler. With the flag down, OptionToggled returns at
    // once; otherwise filling in the saved values would play clicks, mark the data as modified and
    // trigger a games service sign-in or sign-out.
    isButtonPress = false;
    const UserDataList& u = dm.UserData;
    auto set = [](const Ref<Toggle>& toggle, bool on) {
        if (Toggle* t = toggle.Get()) t->SetIsOn(on);
    };
    set(CheckBox_GamesService, u.GamesService);
    set(CheckBox_Shake, u.EnableShake);
    set(CheckBox_EnableCanvasAnimate, u.EnableCanvasAnimate);
    set(CheckBox_EnableExplosion, u.EnableExplosion);
    set(CheckBox_EnableSmoke, u.EnableSmoke);
    set(CheckBox_EnableLeaves, u.EnableLeaves);
    set(CheckBox_EnableWater, u.EnableWater);
    set(CheckBox_Enable60FPS, u.Enable60FPS);
    set(CheckBox_MaxScale, u.MaxScale);
    set(CheckBox_DamageLog, u.DamageLog);
    set(CheckBox_FPS, u.DisplayFPS);
    set(CheckBox_NearestPath, u.NearestPath);
    set(CheckBox_FontShadow, u.FontShadow);
    // The sliders' handlers have no guard: setting them must not write the values back.
    if (Slider* s = SliderSound.Get()) s->SetValueWithoutNotify(u.SoundVolume);
    if (Slider* s = SliderMusic.Get()) s->SetValueWithoutNotify(u.MusicVolume);
    if (Slider* s = SliderTreesAlpha.Get()) s->SetValueWithoutNotify(u.TreesAlpha);
    // From here on a toggle change counts as the player's own.
    isButtonPress = true;

    if (dm.is_iPhoneX)
        if (RectTransform* panel = RT_Panel_Main.Get()) panel->anchoredPosition.x = -467.48f;
    Reveal();
    if (DataManager::OpenSupportUI) {
        // The flag is static and outlives this scene, so it is cleared before the panel opens;
        // otherwise the next visit to the menu would open it again.
        DataManager::OpenSupportUI = false;
        StartRoutine(OpenSupportUI());
    }
}

void MenuScene::InitLang() {
    // A key the table lacks shows as the key itself (logged once), and the set-up goes on.
    for (const Caption& c : kCaptions)
        if (Text* label = (this->*c.label).Get()) label->text = Lang(c.key);
}

// Without a data manager the shadows are turned off.
void MenuScene::FontShadowLabel() {
    const bool on = dataManager.Get() && dataManager.Get()->UserData.FontShadow;
    for (const Caption& c : kCaptions)
        if (c.shadow) FrontEndLayout::SetLabelShadows((this->*c.label).Get(), on);
}

void MenuScene::Update() {
    if (Input::GetKeyUp(KeyCode::Escape)) {
        // Escape goes back one level: an open options or graphics menu closes, and with neither
        // open the game exits. ButtonClick_Options and ButtonClick_Graphics set one flag and clear
        // the other, so both are not set together by them.
        if (isOptionsMenu && !isGraphicsMenu) {
            if (Animator* a = animator.Get()) a->SetTrigger("Press_Options_Back");
            isOptionsMenu = isGraphicsMenu = false;
        } else if (!isOptionsMenu && isGraphicsMenu) {
            if (Animator* a = animator.Get()) a->SetTrigger("Press_Graphics_Back");
            isOptionsMenu = isGraphicsMenu = false;
        } else if (!isOptionsMenu && !isGraphicsMenu) {
            ButtonClick_ExitGame();
        }
    }
    if (RectTransform* ring = RingTransform.Get()) {
        Transform& t = ring->transform();
        // Scaled by frame time, so the ring turns at the same speed at 30 and at 60 frames per
        // second.
        t.SetLocalAngle(t.localAngle() + RING_SPEED * Time::deltaTime());
    }
}

// ---- buttons ----

void MenuScene::ButtonClick_StartLevelScene() {
    DataManager* dm = dataManager.Get();
    if (!dm || leaving_) return;
    // Set before the save and the delay, because the menu stays on screen for another second and a
    // second press must not start another exit.
    leaving_ = true;
    dm->SaveUserData(false);
    StartRoutine(cStartGame());
}

// The data manager is looked up again after the wait instead of being carried across it. The scene
// changes even if it is gone; just the music fade is skipped.
Routine MenuScene::cStartGame() {
    co_await Wait::Seconds(1);
    if (DataManager* dm = dataManager.Get()) dm->FadeOutMusic();
    FadeToScene(SceneNames::LEVEL_MAP);
}

void MenuScene::ButtonClick_StartRateScene() {
    DataManager* dm = dataManager.Get();
    if (!dm || leaving_) return;
    leaving_ = true;
    dm->SaveUserData(false);
    SettingsStore& store = SettingsStore::Current();
    // Names the menu as the scene to follow the rating, and is saved before the fade starts so
    // that the value is in the store when the next scene runs.
    store.SetString(EngineDefine::RATE_NEXT_SCENE, SceneNames::MENU);
    store.Save();
    FadeToScene(SceneNames::RATE);
}

// Saves nothing and needs no data manager, unlike the other ways out.
void MenuScene::ButtonClick_Language() {
    if (leaving_) return;
    leaving_ = true;
    FadeToScene(SceneNames::LANGUAGE);
}

void MenuScene::ButtonClick_MoreGames() {
    SendEvent("ButtonClick_MoreGames", nlohmann::ordered_json::object(), Config().le_Btn_MoreGames,
              Config().le_engine_Btn_MoreGames);
    if (Services::HasCurrent()) Services::Current().Device().OpenUrl(UrlToApp);
}

// The flags record which menu is open, so that Escape in Update can send the matching back trigger
// to the animator.
void MenuScene::ButtonClick_Options() {
    isOptionsMenu = true;
    isGraphicsMenu = false;
    if (Animator* a = animator.Get()) a->SetTrigger("Press_Options");
}

void MenuScene::ButtonClick_Graphics() {
    isOptionsMenu = false;
    isGraphicsMenu = true;
    if (Animator* a = animator.Get()) a->SetTrigger("Press_Graphics");
}

void MenuScene::ButtonClick_Leaderboard() {
    DataManager* dm = dataManager.Get();
    if (!dm) return;
    const std::string* id = dm->Dictionary_LeaderBoard.Find("All");
    // When the table has no "All" entry, an empty id is passed on.
    dm->DM_ShowLeaderboard(id ? *id : std::string());
}

// Reached from the button and from Escape in Update; leaving_ keeps the two from starting the exit
// twice.
void MenuScene::ButtonClick_ExitGame() {
    DataManager* dm = dataManager.Get();
    if (!dm || leaving_) return;
    leaving_ = true;
    dm->SaveUserData(false);
    FadeToBlack();
    StartRoutine(QuitDelay());
}

// The ads data is saved before the wait, and the 0.6 seconds leave time for the fade to black. The
// device service quits the game when services exist, otherwise the application does.
Routine MenuScene::QuitDelay() {
    if (DataManager* dm = dataManager.Get()) dm->SaveAdsData();
    co_await Wait::Seconds(0.6f);
    if (Services::HasCurrent())
        Services::Current().Device().Quit();
    else
        Application::Quit();
}

// Resets progress but keeps the coins. The order matters: the balance is read first, then the
// settings and both documents are deleted, then the first-start data is loaded, and the balance is
// corrected before saving. Loading before deleting would bring the old progress back.
void MenuScene::ButtonClick_ClearProgress() {
    DataManager* dm = dataManager.Get();
    ButtonData* button = btn_ClearProgress.Get();
    if (!dm || (button && button->IsDisableLook())) return;
    // The disabled look is also the guard tested above, so a second press does nothing until Init
    // enables the button again.
    if (button) button->DisableButton();
    const int coins = dm->GetCoins();
    SettingsStore& store = SettingsStore::Current();
    store.DeleteAll();
    store.Save();
    dm->DeleteUserData();
    dm->DeleteUserDataLevels();
    dm->LoadUserData();
    dm->LoadUserDataLevels();
    // The upgrade states go back to their first-start form too, or the tree would show the stars
    // spent before the clear as owed.
    dm->LoadUserDataUpgradeStatus();
    // Both documents are marked as modified before they are saved, since their contents were
    // replaced by the reload.
    dm->ModifyUserData = true;
    dm->ModifyUserDataLevels = true;
    // The balance after the clear is the one held before it: adding the first-start coins on top
    // would let every clear mint coins.
    dm->AddCoins(coins - dm->GetCoins());
    dm->SaveUserData(true);
    dm->SaveUserDataLevels(true);
    Log::Info("progress cleared; the coin balance of " + std::to_string(coins) + " is kept");
}

// ---- option toggles and sliders ----

bool MenuScene::OptionToggled(Toggle* toggle, bool& field) {
    if (!isButtonPress || !toggle || !dataManager.Get()) return false;
    field = toggle->isOn();
    dataManager.Get()->ModifyUserData = true;
    if (AudioSource* click = AudioSourceButtonUI.Get()) click->Play();
    return true;
}

void MenuScene::ButtonClick_GamesService() {
    DataManager* dm = dataManager.Get();
    if (!dm || !OptionToggled(CheckBox_GamesService.Get(), dm->UserData.GamesService)) return;
    // The field already holds the new state here, so switching the option on signs in and
    // switching it off signs out.
    dm->UserData.GamesService ? dm->SignIn() : dm->SignOut();
}

void MenuScene::ButtonClick_DisplayFPS() {
    // Nothing has to follow the stored value in this handler, so the result is ignored; the other
    // handlers without an action of their own work the same way.
    if (DataManager* dm = dataManager.Get()) OptionToggled(CheckBox_FPS.Get(), dm->UserData.DisplayFPS);
}
void MenuScene::ButtonClick_NearestPath() {
    if (DataManager* dm = dataManager.Get()) OptionToggled(CheckBox_NearestPath.Get(), dm->UserData.NearestPath);
}
void MenuScene::ButtonClick_FontShadow() {
    // The captions are restyled right away, and just when the option really changed.
    if (DataManager* dm = dataManager.Get(); dm && OptionToggled(CheckBox_FontShadow.Get(), dm->UserData.FontShadow))
        FontShadowLabel();
}
void MenuScene::ButtonClick_DamageLog() {
    if (DataManager* dm = dataManager.Get()) OptionToggled(CheckBox_DamageLog.Get(), dm->UserData.DamageLog);
}
void MenuScene::ButtonClick_MaxScale() {
    if (DataManager* dm = dataManager.Get()) OptionToggled(CheckBox_MaxScale.Get(), dm->UserData.MaxScale);
}
void MenuScene::ButtonClick_EnableCanvasAnimate() {
    if (DataManager* dm = dataManager.Get())
        OptionToggled(CheckBox_EnableCanvasAnimate.Get(), dm->UserData.EnableCanvasAnimate);
}
void MenuScene::ButtonClick_EnableShake() {
    if (DataManager* dm = dataManager.Get()) OptionToggled(CheckBox_Shake.Get(), dm->UserData.EnableShake);
}
void MenuScene::ButtonClick_EnableExplosion() {
    if (DataManager* dm = dataManager.Get()) OptionToggled(CheckBox_EnableExplosion.Get(), dm->UserData.EnableExplosion);
}
void MenuScene::ButtonClick_EnableSmoke() {
    if (DataManager* dm = dataManager.Get()) OptionToggled(CheckBox_EnableSmoke.Get(), dm->UserData.EnableSmoke);
}
void MenuScene::ButtonClick_EnableLeaves() {
    if (DataManager* dm = dataManager.Get()) OptionToggled(CheckBox_EnableLeaves.Get(), dm->UserData.EnableLeaves);
}
void MenuScene::ButtonClick_EnableWater() {
    if (DataManager* dm = dataManager.Get()) OptionToggled(CheckBox_EnableWater.Get(), dm->UserData.EnableWater);
}
void MenuScene::ButtonClick_Enable60FPS() {
    DataManager* dm = dataManager.Get();
    // The new frame rate applies at once: 60 with the option on, 30 with it off.
    if (dm && OptionToggled(CheckBox_Enable60FPS.Get(), dm->UserData.Enable60FPS))
        Application::SetTargetFrameRate(dm->UserData.Enable60FPS ? 60 : 30);
}

void MenuScene::ButtonSoundVolume() {
    DataManager* dm = dataManager.Get();
    Slider* s = SliderSound.Get();
    if (!dm || !s) return;
    // The volume is applied first, so the player hears the change while moving the slider, and
    // then stored for the next start of the menu.
    dm->SetSoundVolume(s->value());
    dm->UserData.SoundVolume = s->value();
    dm->ModifyUserData = true;
}

void MenuScene::ButtonMusicVolume() {
    DataManager* dm = dataManager.Get();
    Slider* s = SliderMusic.Get();
    if (!dm || !s) return;
    // Works like the sound slider, on the music volume.
    dm->SetMusicVolume(s->value());
    dm->UserData.MusicVolume = s->value();
    dm->ModifyUserData = true;
}

void MenuScene::ButtonTreesAlpha() {
    DataManager* dm = dataManager.Get();
    Slider* s = SliderTreesAlpha.Get();
    if (!dm || !s) return;
    // This value is just stored; nothing in the menu is redrawn with it.
    dm->UserData.TreesAlpha = s->value();
    dm->ModifyUserData = true;
}

void MenuScene::DumpState(nlohmann::json& fields) const {
    FrontEndScene::DumpState(fields);
    fields["isOptionsMenu"] = isOptionsMenu;
    fields["isGraphicsMenu"] = isGraphicsMenu;
    fields["isButtonPress"] = isButtonPress;
    nlohmann::json captions = nlohmann::json::object();
    // Entries are keyed by text key. Both back labels use LABEL_BACK, so they share one entry, and
    // the later row of the table, label_Back2, overwrites the earlier one when its label exists.
    for (const Caption& c : kCaptions)
        if (const Text* label = (this->*c.label).Get()) captions[c.key] = label->text;
    fields["captions"] = captions;
}
