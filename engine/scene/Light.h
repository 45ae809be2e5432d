#pragma once
#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/Renderer.h"

// A point of light seen from above: a soft round glow added over what lies under it, `range`
// world units in radius, its strength the intensity (0 draws nothing, 1 the full colour).
class Light : public Renderer {
public:
    Light();

    Color color{1, 0.85f, 0.6f, 1};
    float intensity = 1;
    // Radius of the glow in world units.
    float range = 1.5f;
    // The glow's picture (Sprites); a soft round dot by default.
    std::string spriteName = "Engine/SoftDot";

    // The colour the glow is drawn with: the light's colour with its alpha scaled by the
    // intensity (kept within 0..1).
    Color GlowColor() const;

    bool WorldBounds(Rect& bounds) const override;
    void Draw(RenderContext& context) override;
    void DumpState(nlohmann::json& fields) const override;

private:
    Sprite sprite_;
    std::string resolvedName_;
};
