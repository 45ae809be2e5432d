#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/Sprite.h"

// Sprites by name: a PNG file under the data folder ("Towers/Laser" reads
// "<data>/Towers/Laser.png"), else a sprite painted by code under that name. Each is
// made once and kept.
class SpriteLibrary {
public:
    using PaintFunction = std::function<Image()>;

    explicit SpriteLibrary(std::string dataFolder = {});

    void SetDataFolder(std::string folder);
    const std::string& DataFolder() const { return dataFolder; }

    // A sprite painted by code the first time it is asked for.
    void Register(std::string name, PaintFunction paint, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f);
    // Pivot and scale for a sprite read from a file (default: centre, 100 pixels per unit).
    void SetFileSettings(std::string name, Vec2 pivot, float pixelsPerUnit);
    // The engine's own plain sprites: "Engine/White" (a white square), "Engine/Circle",
    // "Engine/Ring" and "Engine/SoftDot" (a round glow that fades out, for particles).
    void RegisterBuiltIns();

    bool Has(std::string_view name) const;
    // The sprite by name; an invalid sprite, with one logged error per name, when there is none.
    Sprite Get(std::string_view name);
    // Forgets every made sprite (files are read and sprites painted again when next asked for).
    void ClearCache();
    // Paints now every registered sprite that is not made yet, so that none is painted in the
    // middle of play (a scene's load calls it); the number painted.
    int PaintRegistered();
    // How many sprites were painted by code since this library was made (benchmarks).
    int PaintCount() const { return paintCount; }

private:
    struct Painted {
        PaintFunction paint;
        Vec2 pivot;
        float pixelsPerUnit;
    };
    struct FileSettings {
        Vec2 pivot{0.5f, 0.5f};
        float pixelsPerUnit = 100.f;
    };
    std::string FilePath(std::string_view name) const;

    std::string dataFolder;
    std::unordered_map<std::string, Painted> painted;
    std::unordered_map<std::string, FileSettings> fileSettings;
    std::unordered_map<std::string, Sprite> cache;
    std::unordered_set<std::string> reported;
    int paintCount = 0;
};
