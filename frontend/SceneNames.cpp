/*
 * Checks scene names against fixed or level lists and against the scenes registered with
 * SceneManager, so a name that is known but not registered is refused too.
 */
#include "frontend/SceneNames.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "level/LevelScenes.h"

bool SceneNames::IsFrontEndScene(std::string_view name) {
    for (const char* scene : {SPLASH, LANGUAGE, MENU, LEVEL_MAP, UPGRADE, LOAD, RATE, REQUEST})
        if (name == scene) return SceneManager::Exists(name);
    return false;
}

bool SceneNames::IsLevelScene(std::string_view name) {
    if (!SceneManager::Exists(name)) return false;
    const std::vector<std::string> keys = LevelSceneKeys();
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}

std::string SceneNames::ReturnSceneOf(const std::string& stored) {
    if (IsFrontEndScene(stored)) return stored;
    // An empty text also ends here. The cut to 80 characters keeps a damaged setting from flooding
    // the log.
    Log::Warning("settings: \"rate_scene\" holds \"" + stored.substr(0, 80) + "\", which is no front-end scene; back to \"" +
                 LEVEL_MAP + "\"");
    return LEVEL_MAP;
}
