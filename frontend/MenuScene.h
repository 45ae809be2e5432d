#pragma once
#include <string>
#include <vector>

#include "frontend/FrontEndScene.h"

class Animator;
class AudioSource;
class ButtonData;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;

// The main menu: starts the game (to the level map), opens the language and rate scenes, the
// maker's other games and the leaderboard, offers the options and graphics sub-menus whose
// toggles and sliders write the player's settings, clears the progress, opens the support panel
// and quits.
class MenuScene : public FrontEndScene {
public:
    Ref<Text> label_Support, label_StartGame, label_Graphics, label_Options, label_MoreGames, label_Exit, label_Sound,
        label_Music, label_Language, label_Leaderboard, label_Shake, label_Back1, label_GamesService, label_MaxScale,
        label_Damage, label_Back2, label_EnableCanvasAnimate, label_EnableExplosion, label_EnableSmoke,
        label_EnableLeaves, label_EnableWater, label_Enable60FPS, label_TreesAlpha, label_NearestPath, label_FontShadow,
        label_Rate, label_ClearProgress;
    Ref<ButtonData> btn_ClearProgress;
    Ref<Toggle> CheckBox_MaxScale, CheckBox_DamageLog, CheckBox_FPS, CheckBox_EnableCanvasAnimate,
        CheckBox_EnableExplosion, CheckBox_EnableSmoke, CheckBox_EnableLeaves, CheckBox_EnableWater,
        CheckBox_Enable60FPS, CheckBox_NearestPath, CheckBox_FontShadow, CheckBox_Shake, CheckBox_GamesService;
    Ref<RectTransform> RingTransform;
    Ref<AudioSource> AudioSourceButtonUI;
    Ref<Slider> SliderSound, SliderMusic, SliderTreesAlpha;
    // The option toggles act only while it is set; it is cleared while the settings are copied in.
    bool isButtonPress = false;
    Ref<Animator> animator;
    Ref<ButtonData> btnLeaderboard;
    Ref<RectTransform> RT_Panel_Main;
    bool isOptionsMenu = false;
    bool isGraphicsMenu = false;
    // The store page of the maker's other games.
    std::string UrlToApp = "https://store.example.com/developer/towerdefence-makers";

    // The support panel's hidden ticket fields: the help desk account's field ids, in order.
    static constexpr std::int64_t SUPPORT_FIELD_IDS[17] = {
        360000000001, 360000000002, 360000000003, 360000000004, 360000000005, 360000000006,
        360000000007, 360000000008, 360000000009, 360000000010, 360000000011, 360000000012,
        360000000013, 360000000014, 360000000015, 360000000016, 360000000017};
    // The mail domain of the anonymous identity given to the help desk.
    static constexpr const char* SUPPORT_MAIL_DOMAIN = "players.towerdefence.invalid";
    // Degrees per second the ring turns.
    static constexpr float RING_SPEED = 33;

    void Start() override;
    void Update() override;

    void ButtonClick_StartLevelScene();
    void ButtonClick_StartRateScene();
    void ButtonClick_Language();
    void ButtonClick_MoreGames();
    void ButtonClick_Options();
    void ButtonClick_Graphics();
    void ButtonClick_Leaderboard();
    void ButtonClick_ExitGame();
    void ButtonClick_ClearProgress();
    void ButtonClick_SUPPORT();

    void ButtonClick_GamesService();
    void ButtonClick_DisplayFPS();
    void ButtonClick_NearestPath();
    void ButtonClick_FontShadow();
    void ButtonClick_DamageLog();
    void ButtonClick_MaxScale();
    void ButtonClick_EnableCanvasAnimate();
    void ButtonClick_EnableShake();
    void ButtonClick_EnableExplosion();
    void ButtonClick_EnableSmoke();
    void ButtonClick_EnableLeaves();
    void ButtonClick_EnableWater();
    void ButtonClick_Enable60FPS();
    void ButtonSoundVolume();
    void ButtonMusicVolume();
    void ButtonTreesAlpha();

    void InitLang();
    void FontShadowLabel();
    // The identity and the hidden ticket fields handed to the help desk.
    void InitMyCustomField();
    // The hidden ticket fields, in their order (16 without the games-service player's name).
    std::vector<std::pair<std::int64_t, std::string>> SupportFields() const;

    void DumpState(nlohmann::json& fields) const override;

    static void Build();

private:
    Routine Init();
    Routine cStartGame();
    Routine QuitDelay();
    Routine CheckInitSupport();
    Routine OpenSupportUI();
    // The shared part of every option toggle: the guard, the field, the mark and the click.
    bool OptionToggled(Toggle* toggle, bool& field);
    bool leaving_ = false;
};
