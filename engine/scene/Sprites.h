#pragma once
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"

// The scene's sprites by name: PNG files of the data folder, then of the generated folder, then
// the sprites painted by code that the game and the engine registered. One library for the
// whole program, like the resources it reads.
class Sprites {
public:
    // The library of the data folder, with the engine's built-in sprites registered; sprites
    // painted by code are registered here.
    static SpriteLibrary& Library();
    // The sprite by name; an invalid sprite, with one logged error per name, when there is none.
    static Sprite Get(std::string_view name);
    static bool Has(std::string_view name);
    // Forgets every made sprite (files are read again); a change of folder does this by itself.
    static void Reset();
};
