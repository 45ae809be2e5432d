/*
 * Settles the language, then either shows the wallpaper for a while and fades to the menu, or
 * leaves at once for the language scene. Build creates the objects and links them to the
 * component, Start fits the wallpaper to the camera, and the Init routine does the rest once the
 * data manager is ready.
 */
#include "frontend/SplashScene.h"

#include "core/DataManager.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/scene/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/FrontEndPictures.h"
#include "frontend/SceneNames.h"
#include "services/Services.h"

namespace {

constexpr const char* kLanguageKey = "LanguageSelected";

}  // namespace

SplashScene::WallpaperLayout SplashScene::WallpaperFor(float aspect) {
    const double a = aspect;
    // The float is widened before comparing, which decides the borderline cases: 1.8f is slightly
    // below 1.8 and takes the 1.7 row, while 1.6f is slightly above 1.6 and keeps its own. A 16:9
    // screen, about 1.78, gets {-30, 1284, 1297}.
    if (a >= 1.8) return {-60, 1360, 1360};
    if (a >= 1.7) return {-30, 1284, 1297};
    if (a >= 1.6) return {0, 1284, 1156};
    return {0, 1284, 1090};
}

std::string SplashScene::ChooseLanguage(const std::string& stored, const std::string& systemLanguage,
                                        const std::vector<std::string>& tableNames) {
    // A stored name wins without being looked up in the tables.
    if (!stored.empty()) return stored;
    for (const std::string& name : tableNames)
        if (name == systemLanguage) return name;
    return "";
}

void SplashScene::Start() {
    // Stands in as the proportion when there is no main camera.
    float aspect = 16.f / 9.f;
    if (Camera* camera = Camera::main()) aspect = camera->aspect();
    WallpaperLayout layout = WallpaperFor(aspect);
    if (RectTransform* w = Wallpaper.Get()) w->anchoredPosition = {0, layout.y};
    if (RectTransform* w = WallpaperTr.Get()) w->sizeDelta = {layout.width, layout.height};
    StartRoutine(Init());
}

Routine SplashScene::Init() {
    // Must come first, as the next line dereferences the data manager.
    co_await WaitForDataManager();
    DataManager& dm = *dataManager.Get();
    SettingsStore& store = SettingsStore::Current();

    std::vector<std::string> tables;
    for (const std::string& asset : dm.xmlLanguage) tables.push_back(DataManager::AssetName(asset));
    std::string system = Services::HasCurrent() ? Services::Current().Device().Facts().systemLanguage : "English";
    language_ = ChooseLanguage(store.GetString(kLanguageKey, ""), system, tables);
    // This path stores no language and skips the reveal.
    if (language_.empty()) {
        SceneManager::LoadScene(SceneNames::LANGUAGE);
        co_return;
    }
    store.SetString(kLanguageKey, language_);
    store.Save();
    dm.LoadLanguages();

    Reveal();
    co_await Wait::Seconds(SHOW_SECONDS);
    FadeToScene(SceneNames::MENU);
}

void SplashScene::DumpState(nlohmann::json& fields) const {
    FrontEndScene::DumpState(fields);
    fields["language"] = language_;
    if (const RectTransform* w = WallpaperTr.Get()) fields["wallpaperSize"] = {w->sizeDelta.x, w->sizeDelta.y};
    if (const RectTransform* w = Wallpaper.Get()) fields["wallpaperY"] = w->anchoredPosition.y;
}

void SplashScene::Build() {
    FrontEndLayout ui(SceneNames::SPLASH);
    RectTransform* wallpaper = ui.Rect("Wallpaper", ui.root(), {0.5f, 0.5f}, {0, 0}, {1284, 1090});
    ui.Image(wallpaper, FrontEndPictures::WALLPAPER)->raycastTarget = false;

    auto* splash = GameObject::Create("SplashScene")->AddComponent<SplashScene>();
    // Both references point at one rectangle, so the offset and the size set in Start land on the
    // same object.
    splash->Wallpaper = wallpaper;
    splash->WallpaperTr = wallpaper;
    splash->ImageBlackBackground = ui.Cover(splash->labelStartError);
}
