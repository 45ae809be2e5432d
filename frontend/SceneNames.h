#pragma once
#include <string>
#include <string_view>

// The names of the game's scenes beside the level scenes (which are named by their level keys).
struct SceneNames {
    static constexpr const char* SPLASH = "SplashScene";
    static constexpr const char* LANGUAGE = "LanguageScene";
    static constexpr const char* MENU = "MenuScene";
    static constexpr const char* LEVEL_MAP = "LevelScene";
    static constexpr const char* UPGRADE = "UpgradeScene";
    static constexpr const char* LOAD = "LoadScene";
    static constexpr const char* RATE = "RateScene";
    static constexpr const char* REQUEST = "RequestScene";
    // The level a stored level key that names no level falls back to.
    static constexpr const char* FIRST_LEVEL = "Level 01";

    // Whether a name is one of the front-end scenes above that is registered.
    static bool IsFrontEndScene(std::string_view name);
    // Whether a name is a registered level scene (a level folder of the data).
    static bool IsLevelScene(std::string_view name);
    // The scene a stored "rate_scene" names when it is a front-end scene, else the level map
    // (logged); a stored text is never taken as anything but a scene name.
    static std::string ReturnSceneOf(const std::string& stored);
};
