/*
 * Registers three builders that furnish the root object of a new effect. The scorch pairs a ground
 * sprite with the component that fades it, while both lights share one builder and differ only in
 * the LightLook passed to it. In each, the drawn component is handed to the effect component that
 * works on it.
 */
#include "towers/EffectTemplates.h"

#include "core/EngineDefine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/scene/Light.h"
#include "engine/scene/SpriteRenderer.h"
#include "level/UnitEnemyDrawing.h"
#include "towers/EffectLifetime.h"
#include "towers/LightEffect.h"
#include "towers/SpriteEffect.h"

namespace {

// Scorches lie on the ground over the craters of wrecks, under every unit.
constexpr int kScorchOrder = -1999999000;
// Lights glow over the ground units and the explosions' smoke, under the aircraft.
constexpr int kLightOrder = -80;

void BuildScorch(GameObject& root) {
    auto* decal = root.AddComponent<SpriteRenderer>();
    decal->SetSprite(UnitEnemyDrawing::SPRITE_CRATER_BLACK);
    decal->SetSortingLayerName(EngineDefine::SORTING_LAYER_GROUND);
    decal->sortingOrder = kScorchOrder;
    decal->color = Color{1, 1, 1, 0.85f};
    // No EffectLifetime is added here, so removing the object is left to SpriteEffect.
    auto* effect = root.AddComponent<SpriteEffect>();
    effect->sprite = decal;
}

struct LightLook {
    Color color;
    float range;
    float fadeSpeed;
    float lifeTime;  // by then it has faded below what shows
};

void BuildLight(GameObject& root, const LightLook& look) {
    auto* light = root.AddComponent<Light>();
    light->color = look.color;
    light->range = look.range;
    light->intensity = 1;
    light->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    light->sortingOrder = kLightOrder;
    auto* effect = root.AddComponent<LightEffect>();
    effect->LightLink = light;
    effect->lightFadeSpeed = look.fadeSpeed;
    // EffectLifetime reads lifeTime once, in its Start, so the value has to be set before then.
    root.AddComponent<EffectLifetime>()->lifeTime = look.lifeTime;
}

}  // namespace

void RegisterEffectTemplates() {
    Templates::Register(EffectTemplates::Scorch, BuildScorch);
    // Fade speed and life belong together: 14 x 0.5 = 7 here and 4 x 1.6 = 6.4 for the impact.
    // Slowing a fade without lengthening its life cuts the light off while it still shows.
    Templates::Register(EffectTemplates::LightMuzzle, [](GameObject& root) {
        BuildLight(root, {Color{1, 0.85f, 0.45f, 0.9f}, 1.3f, 14, 0.5f});
    });
    Templates::Register(EffectTemplates::LightImpact, [](GameObject& root) {
        BuildLight(root, {Color{1, 0.55f, 0.2f, 0.9f}, 2.6f, 4, 1.6f});
    });
}
