#pragma once
#include <memory>

#include "engine/Math.h"
#include "engine/render/Texture.h"

// A part of a texture to draw: the source rectangle in texture pixels (x, y from the
// top-left), the pivot as a fraction of that rectangle (0, 0 is the bottom-left corner,
// 0.5, 0.5 the centre), and how many of its pixels make one world unit.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect source;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;

    bool Valid() const { return texture && source.width > 0 && source.height > 0; }
    // The size in world units.
    Vec2 WorldSize() const { return {source.width / pixelsPerUnit, source.height / pixelsPerUnit}; }

    // The whole texture as a sprite.
    static Sprite Whole(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f) {
        Rect r{0, 0, float(texture ? texture->Width() : 0), float(texture ? texture->Height() : 0)};
        return {std::move(texture), r, pivot, pixelsPerUnit};
    }
};
