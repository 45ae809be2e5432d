#pragma once
#include <string>
#include <vector>

#include "frontend/FrontEndScene.h"

class RectTransform;

// The first scene of every run: sizes its wallpaper to the screen, settles the language and,
// after five seconds, leads to the main menu, or at once to the language scene when no language
// can be chosen.
class SplashScene : public FrontEndScene {
public:
    // The splash picture and its rectangle (the same object here).
    Ref<RectTransform> Wallpaper;
    Ref<RectTransform> WallpaperTr;

    // The wallpaper's place and size for a screen proportion.
    struct WallpaperLayout {
        float y;
        float width;
        float height;
    };
    // The first row whose bound the proportion (width over height, single precision, compared
    // widened to double) reaches: 1.8, 1.7, 1.6, else the last row.
    static WallpaperLayout WallpaperFor(float aspect);

    // The language a start settles on: the stored one, else the system language when a table
    // bears exactly its name; empty when neither (the language scene must ask).
    static std::string ChooseLanguage(const std::string& stored, const std::string& systemLanguage,
                                      const std::vector<std::string>& tableNames);

    // Seconds from the reveal to the fade into the menu.
    static constexpr float SHOW_SECONDS = 5;

    void Start() override;
    void DumpState(nlohmann::json& fields) const override;

    // Builds the scene's objects.
    static void Build();

private:
    Routine Init();
    std::string language_;
};
