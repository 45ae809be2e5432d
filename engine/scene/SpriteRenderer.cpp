/*
 * Holds a sprite given by value or by name, looks a name up on first need, and turns the object's
 * transform into a bounding rectangle for culling and a sprite call for drawing. Both paths go
 * through sprite(), so whichever runs first does the lookup.
 */
#include "engine/scene/SpriteRenderer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Transform.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Sprites.h"

const Sprite& SpriteRenderer::sprite() const {
    if (!resolved_) {
        // Set whatever the lookup gives, so an unknown name is not searched for again every frame.
        resolved_ = true;
        sprite_ = Sprites::Get(spriteName_);
    }
    return sprite_;
}

void SpriteRenderer::SetSprite(Sprite sprite) {
    sprite_ = std::move(sprite);
    spriteName_.clear();
    resolved_ = true;
}

void SpriteRenderer::SetSprite(std::string_view name) {
    // Setting the same name again keeps the sprite already found.
    if (resolved_ && name == spriteName_ && !name.empty()) return;
    spriteName_ = name;
    sprite_ = {};
    resolved_ = name.empty();
}

bool SpriteRenderer::WorldBounds(Rect& bounds) const {
    const Sprite& s = sprite();
    if (!s.Valid() || color.a <= 0) return false;
    // A circle round the pivot that holds the sprite at any angle.
    Vec2 size = s.WorldSize();
    Vec2 scale = transform().lossyScale();
    float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
    // Takes the farther side from the pivot on each axis: width 4 with pivot.x 0.25 reaches 3.
    float px = std::max(s.pivot.x, 1 - s.pivot.x) * w, py = std::max(s.pivot.y, 1 - s.pivot.y) * h;
    float reach = std::sqrt(px * px + py * py);
    Vec2 p = transform().position();
    bounds = {p.x - reach, p.y - reach, 2 * reach, 2 * reach};
    return true;
}

void SpriteRenderer::Draw(RenderContext& context) {
    const Transform& t = transform();
    Vec2 scale = t.lossyScale();
    // A negative scale mirrors as a flip does.
    bool fx = flipX != (scale.x < 0), fy = flipY != (scale.y < 0);
    // The signs already went into the flips, so only magnitudes are passed; a negative scale here
    // would mirror twice.
    context.AddSprite(sprite(), t.position(), t.angle(), {std::fabs(scale.x), std::fabs(scale.y)}, color, fx, fy,
                      blendMode);
}

void SpriteRenderer::DumpState(nlohmann::json& fields) const {
    if (!spriteName_.empty()) fields["sprite"] = spriteName_;
    fields["sortingLayer"] = std::string(sortingLayerName());
    fields["sortingOrder"] = sortingOrder;
}
