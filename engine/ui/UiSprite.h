#pragma once
#include <string>

#include "engine/render/Sprite.h"

// The picture of an image: a sprite by its name in the sprite library, or a sprite value made
// by code. Either converts to it: `image->sprite = "Towers/Laser";` or `image->sprite = painted;`.
struct UiSprite {
    std::string name;
    Sprite value;

    UiSprite() = default;
    UiSprite(const char* spriteName) : name(spriteName ? spriteName : "") {}
    UiSprite(std::string spriteName) : name(std::move(spriteName)) {}
    UiSprite(Sprite sprite) : value(std::move(sprite)) {}

    bool empty() const { return name.empty() && !value.Valid(); }
    void clear() { *this = UiSprite(); }
    // How the state dump names it: its name, or "(sprite)" for a value.
    std::string Describe() const { return !name.empty() ? name : value.Valid() ? "(sprite)" : ""; }
    bool operator==(const UiSprite& o) const {
        return name == o.name && value.texture == o.value.texture && value.source == o.value.source;
    }
};
