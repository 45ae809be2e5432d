#pragma once
#include <string>

// The pictures of the front-end scenes, painted by code in the level display's look (dark olive
// plates, a khaki rim, warm orange for what is on): the backdrop, the splash wallpaper, the
// turning ring, buttons, medals, the lock and one picture per level icon. Registering again is
// harmless.
class FrontEndPictures {
public:
    static void Register();
    // The sprite name of a level's picture: its image name itself ("LevelIcon01").
    static void RegisterLevelIcon(const std::string& imageName);

    static constexpr const char* BACKDROP = "frontend_backdrop";
    static constexpr const char* WALLPAPER = "frontend_wallpaper";
    static constexpr const char* RING = "frontend_ring";
    static constexpr const char* EMBLEM = "frontend_emblem";
    static constexpr const char* BUTTON = "frontend_button";
    static constexpr const char* BUTTON_ON = "frontend_button_on";
    static constexpr const char* BUTTON_OFF = "frontend_button_off";
    static constexpr const char* BUTTON_LOCK = "frontend_button_lock";
    static constexpr const char* AWARD_BLOOD = "frontend_award_blood";
    static constexpr const char* AWARD_SILVER = "frontend_award_silver";
    static constexpr const char* AWARD_GOLD = "frontend_award_gold";
    static constexpr const char* LOCK = "frontend_lock";
    static constexpr const char* ICON_FRAME = "frontend_icon_frame";
    static constexpr const char* KNOB = "frontend_knob";
    static constexpr const char* WINDOW = "level_panel_window";
    static constexpr const char* TOGGLE_BOX = "level_toggle_box";
    static constexpr const char* TOGGLE_CHECK = "level_toggle_check";
};
