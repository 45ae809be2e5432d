#pragma once
#include <string>
#include <string_view>

#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Renderer.h"

// Draws a sprite at its object's position, angle and scale: tinted, mirrored on request.
class SpriteRenderer : public Renderer {
public:
    // Multiplies the sprite's colours; its alpha fades the sprite.
    Color color = Color::White();
    // Mirror the picture inside its rectangle.
    bool flipX = false;
    bool flipY = false;
    BlendMode blendMode = BlendMode::Alpha;

    const Sprite& sprite() const;
    void SetSprite(Sprite sprite);
    // A sprite by name (Sprites), found when first drawn; an unknown name draws nothing.
    void SetSprite(std::string_view name);
    // The name it was given, or empty for a sprite given by value.
    const std::string& spriteName() const { return spriteName_; }

    bool WorldBounds(Rect& bounds) const override;
    void Draw(RenderContext& context) override;
    void DumpState(nlohmann::json& fields) const override;

private:
    mutable Sprite sprite_;
    std::string spriteName_;
    mutable bool resolved_ = true;
};
