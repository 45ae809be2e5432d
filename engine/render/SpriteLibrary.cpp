/*
 * Turns a name into a sprite by trying the cache, then an image file, then a painter function, and
 * keeps what it makes. Registering a painter or changing a name's file settings drops that name's
 * cached sprite, so the next request makes it anew. Failures are remembered apart from the cache,
 * which limits the log without stopping later attempts.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "engine/render/Painter.h"

SpriteLibrary::SpriteLibrary(std::string folder) : dataFolder(std::move(folder)) {}

void SpriteLibrary::SetDataFolder(std::string folder) {
    dataFolder = std::move(folder);
    ClearCache();
}

void SpriteLibrary::Register(std::string name, PaintFunction paint, Vec2 pivot, float pixelsPerUnit) {
    // Both erasures read the name, so they must come before it is moved into the map below.
    cache.erase(name);
    reported.erase(name);
    // A scale of zero or less becomes 100, because a sprite's world size divides by it.
    painted[std::move(name)] = {std::move(paint), pivot, pixelsPerUnit > 0 ? pixelsPerUnit : 100.f};
}

void SpriteLibrary::SetFileSettings(std::string name, Vec2 pivot, float pixelsPerUnit) {
    cache.erase(name);
    fileSettings[std::move(name)] = {pivot, pixelsPerUnit > 0 ? pixelsPerUnit : 100.f};
}

void SpriteLibrary::RegisterBuiltIns() {
    // 8 pixels at 8 pixels per unit make a square one world unit wide; the 64-pixel pictures below
    // use 64 for the same reason.
    Register("Engine/White", [] { return Image(8, 8, Pixel{255, 255, 255, 255}); }, {0.5f, 0.5f}, 8.f);
    Register("Engine/Circle", [] {
        Painter p(64, 64);
        p.Fill(Shape::Circle({32, 32}, 31), Color::White());
        return p.Finish();
    }, {0.5f, 0.5f}, 64.f);
    Register("Engine/Ring", [] {
        Painter p(64, 64);
        p.Fill(Shape::Ring({32, 32}, 31, 27), Color::White());
        return p.Finish();
    }, {0.5f, 0.5f}, 64.f);
    Register("Engine/SoftDot", [] {
        Painter p(64, 64);
        p.Fill(Shape::Circle({32, 32}, 32), Paint::Radial({32, 32}, 32, Color::White(), Color::White().WithAlpha(0)));
        return p.Finish();
    }, {0.5f, 0.5f}, 64.f);
}

std::string SpriteLibrary::FilePath(std::string_view name) const {
    if (dataFolder.empty()) return {};
    std::filesystem::path path = std::filesystem::path(dataFolder) / std::filesystem::path(std::string(name));
    // A name that brings its own extension keeps it; "Towers/Laser" gets ".png".
    if (!path.has_extension()) path += ".png";
    return path.string();
}

// Nothing is loaded or painted here, so true means that a source exists, not that Get will make a
// picture from it.
bool SpriteLibrary::Has(std::string_view name) const {
    std::string key(name);
    if (cache.count(key) || painted.count(key)) return true;
    std::string path = FilePath(name);
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

Sprite SpriteLibrary::Get(std::string_view name) {
    std::string key(name);
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    Sprite sprite;
    std::string path = FilePath(name);
    std::error_code error;
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) {
        Image image = Image::Load(path);
        if (!image.Empty()) {
            image.BleedEdges();
            FileSettings settings;
            if (auto s = fileSettings.find(key); s != fileSettings.end()) settings = s->second;
            sprite = Sprite::Whole(Texture::Create(std::move(image)), settings.pivot, settings.pixelsPerUnit);
        }
    }
    // Reached with no file, and also when the file gave an empty image, so a painter of the same
    // name can stand in for either.
    if (!sprite.Valid()) {
        if (auto it = painted.find(key); it != painted.end()) {
            Image image = it->second.paint ? it->second.paint() : Image();
            ++paintCount;
            if (!image.Empty())
                sprite = Sprite::Whole(Texture::Create(std::move(image)), it->second.pivot, it->second.pixelsPerUnit);
            else if (reported.insert(key).second)
                Log::Error("sprite \"" + key + "\": its painter made an empty picture; nothing is drawn");
        } else if (reported.insert(key).second) {
            Log::Error("sprite \"" + key + "\": no file " + (path.empty() ? "(no data folder set)" : "\"" + path + "\"") +
                       " and no painted sprite of that name; nothing is drawn");
        }
    }
    // A failed name stays out of the cache, so a file added later is found without clearing
    // anything. Until then each request checks the disk again, and runs the painter again if there
    // is one.
    if (sprite.Valid()) cache[key] = sprite;
    return sprite;
}

int SpriteLibrary::PaintRegistered() {
    // By name, so that the pictures come out in the same order whatever the map's.
    std::vector<std::string> names;
    for (const auto& entry : painted)
        if (!cache.count(entry.first)) names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) Get(name);
    // This counts the names requested, including those for which Get found a file or got no
    // picture.
    return static_cast<int>(names.size());
}

void SpriteLibrary::ClearCache() {
    // Registered painters and file settings stay, so the same names can be made again.
    cache.clear();
    reported.clear();
}
