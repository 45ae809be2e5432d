/*
 * Ties scene names to the static functions that build them. Only function pointers are passed to
 * the scene manager, so registering builds nothing.
 */
#include "frontend/FrontEndScenes.h"

#include "engine/SceneManager.h"
#include "frontend/EngineUpgrade.h"
#include "frontend/LanguageScene.h"
#include "frontend/LevelScene.h"
#include "frontend/LoadScene.h"
#include "frontend/MenuScene.h"
#include "frontend/RateScene.h"
#include "frontend/RequestScene.h"
#include "frontend/SceneNames.h"
#include "frontend/ShopLevelScenes.h"
#include "frontend/SplashScene.h"

// A new front-end scene needs its line here as well as its name in SceneNames.
void RegisterFrontEndScenes() {
    SceneManager::Register(SceneNames::SPLASH, &SplashScene::Build);
    SceneManager::Register(SceneNames::LANGUAGE, &LanguageScene::Build);
    SceneManager::Register(SceneNames::MENU, &MenuScene::Build);
    SceneManager::Register(SceneNames::LEVEL_MAP, &LevelScene::Build);
    SceneManager::Register(SceneNames::UPGRADE, &EngineUpgrade::Build);
    SceneManager::Register(SceneNames::LOAD, &LoadScene::Build);
    SceneManager::Register(SceneNames::RATE, &RateScene::Build);
    SceneManager::Register(SceneNames::REQUEST, &RequestScene::Build);
}

// Covers both groups in one call, so a caller needs neither of the two separate registrations
// besides it.
void RegisterGameScenes() {
    RegisterShopLevelScenes();
    RegisterFrontEndScenes();
}
