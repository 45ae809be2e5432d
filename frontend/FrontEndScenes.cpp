#include "frontend/FrontEndScenes.h"

#include "engine/SceneManager.h"
#include "frontend/LanguageScene.h"
#include "frontend/MenuScene.h"
#include "frontend/SceneNames.h"
#include "frontend/SplashScene.h"

void RegisterFrontEndScenes() {
    SceneManager::Register(SceneNames::SPLASH, &SplashScene::Build);
    SceneManager::Register(SceneNames::LANGUAGE, &LanguageScene::Build);
    SceneManager::Register(SceneNames::MENU, &MenuScene::Build);
}
