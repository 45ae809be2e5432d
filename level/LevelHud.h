#pragma once
#include "engine/GameObject.h"
#include "engine/Object.h"

class Animator;
class Button;
class Slider;
class Text;
class Toggle;
class UiImage;

// The level display's buttons, labels and panels, as the display builder (LevelDisplay and the
// level's panels, and the layers above with theirs) fills them when the level scene is built.
// Any may be empty: a level runs without a display.
struct LevelHud {
    // The display canvas's animator, which slides the panels.
    Ref<Animator> CanvasAC;
    // The options panel's high-speed factor.
    Ref<Slider> SliderSpeed;
    Ref<Text> label_Time, label_FPS, label_FPS_MIN, label_FPS_MAX, label_FPS_AVG, label_Health, label_Info_Air,
        label_Info_Wave, label_Money, label_Wave, label_RestartLevel, label_ResumeGame, label_Music, label_Sound,
        label_Screenshot, label_ExitGame, label_LoadGame, label_ButtonShop, label_ButtonWeapon, label_GameLog,
        label_GameReplay, label_ShowPath, label_HideMenu, label_UnitEnemyInfo;
    // The titles of the options and saved-waves panels.
    Ref<Text> label_Options, label_GameLoadWave;
    Ref<Button> Button_Weapon, Button_GetWeapon, Button_Screenshot, Button_LoadGame, Button_ResumeGame, buttonWave,
        buttonWave2, buttonSpeed, buttonSpeed2, buttonPause, buttonPause2, buttonOptions, buttonOptions2;
    // The hide-menu button.
    Ref<Button> Button_HideMenu;
    Ref<GameObject> Panel_Setting, Panel_Strike, Panel_Right, Panel_Down_Towers, Panel_Shop, Panel_Options, Panel_Up,
        Panel_Down_Options, Panel_Down, Panel_FPS, BlackBG, PanelGameLoadWave, ContentGameLoadWave, LineBlackLeft,
        LineBlackRight;
    // The three layout toggles of the options panel, and its path-preview toggle.
    Ref<Toggle> PanelOptionsToggle[3];
    Ref<Toggle> ShowPathToggle;
    // The black cover that fades away when the level has loaded.
    Ref<UiImage> ImageBlackBackground;
};
