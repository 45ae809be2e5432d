/*
 * Draws a light as one additive sprite, a square centred on its object. WorldBounds decides both
 * whether the glow shows and how large it is, and Draw takes its size from there.
 */
#include "engine/scene/Light.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Transform.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Sprites.h"

Light::Light() {
    // Lights glow over the ground and the units under them.
    sortingOrder = 1000;
}

Color Light::GlowColor() const {
    return color.WithAlpha(Mathf::Clamp01(color.a * std::max(intensity, 0.f)));
}

bool Light::WorldBounds(Rect& bounds) const {
    if (GlowColor().a <= 0.002f || range <= 0) return false;
    Vec2 scale = transform().lossyScale();
    // The larger axis scale keeps the glow round: range 1.5 at scale (2, -3) reaches 4.5, a square
    // of side 9.
    float reach = range * std::max(std::fabs(scale.x), std::fabs(scale.y));
    Vec2 p = transform().position();
    bounds = {p.x - reach, p.y - reach, 2 * reach, 2 * reach};
    return true;
}

void Light::Draw(RenderContext& context) {
    // The name is looked up again only after it changes.
    if (resolvedName_ != spriteName) {
        resolvedName_ = spriteName;
        sprite_ = Sprites::Get(spriteName);
    }
    Rect bounds;
    if (!sprite_.Valid() || !WorldBounds(bounds)) return;
    context.AddSpriteSized(sprite_, transform().position(), {bounds.width, bounds.height}, 0, GlowColor(),
                           BlendMode::Additive);
}

void Light::DumpState(nlohmann::json& fields) const {
    fields["intensity"] = intensity;
    fields["range"] = range;
}
