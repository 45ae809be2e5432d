#pragma once
#include <memory>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"

// How a mesh is painted: a colour, and a texture that repeats across it, scaled and shifted by
// the texture offset (in repeats; change it every frame to scroll the texture). Renderers share
// one material through a shared pointer, so a change shows on all of them.
class Material {
public:
    Material() = default;
    explicit Material(Sprite texture) : mainTexture(std::move(texture)) {}
    static std::shared_ptr<Material> Create(Sprite texture = {}) { return std::make_shared<Material>(std::move(texture)); }
    // A material with a sprite by name (Sprites); an unknown name paints plain colour.
    static std::shared_ptr<Material> Create(std::string_view spriteName);

    // The picture that repeats; without one the mesh takes plain colour.
    Sprite mainTexture;
    Color color = Color::White();
    // Repeats per texture length, and the shift in repeats.
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{0, 0};
    BlendMode blendMode = BlendMode::Alpha;
};
