#include "towers/LightningTemplate.h"

#include "core/TowerDataCheck.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "towers/Lightning.h"
#include "towers/LightningRenderer.h"
#include "towers/LightningSprites.h"
#include "towers/TowerSprites.h"
#include "towers/TowerTemplateParts.h"

namespace {

const char* const kKind = "TOWER_LIGHTNING";

using Parts = TowerTemplateParts;

// Drawing order of the coil and its glow on the default layer, above the mount and body every
// kind has and under the runes.
enum Order : int { CoilShadow = Parts::Body + 1, Coil, Glow };
static_assert(Glow < Parts::RunesOrder);
// The bolts and their flares are drawn over the enemies they strike.
const char* const kBoltLayer = "AIR Enemy";
enum BoltOrder : int { BoltGlow = 20, BoltCore, BoltFlare };

// An additive effect that waits to be played.
ParticleSystem* Effect(GameObject& parent, const char* name, const char* sprite, int order) {
    ParticleSystem* p = Parts::Effect(parent, name, {}, sprite, order);
    p->look.blendMode = BlendMode::Additive;
    return p;
}

// The glow around the coil while the tower attacks: soft blue puffs that swell and fade.
ParticleSystem* MakeGlow(GameObject& root) {
    ParticleSystem* glow = Effect(root, "Glow", LightningSprites::Glow(), Glow);
    glow->shape.enabled = false;
    glow->main.startLifetime = MinMaxCurve(0.25f, 0.4f);
    glow->main.startSpeed = MinMaxCurve(0);
    glow->main.startSize = MinMaxCurve(1.3f, 2.0f);
    glow->main.startColor = MinMaxGradient(Color{0.55f, 0.75f, 1, 0.55f}, Color{0.8f, 0.9f, 1, 0.8f});
    glow->emission.rateOverTime = MinMaxCurve(18);
    glow->colorOverLifetime.enabled = true;
    glow->colorOverLifetime.color = MinMaxGradient(Color{1, 1, 1, 1}, Color{1, 1, 1, 0});
    return glow;
}

ParticleSystem* MakeFlare(GameObject& root, const char* name) {
    ParticleSystem* flare = Effect(root, name, LightningSprites::Flare(), BoltFlare);
    flare->shape.enabled = false;
    flare->main.startLifetime = MinMaxCurve(0.08f, 0.14f);
    flare->main.startSpeed = MinMaxCurve(0);
    flare->main.startSize = MinMaxCurve(0.5f, 0.85f);
    flare->main.startRotation = MinMaxCurve(0, 360);
    flare->main.startColor = MinMaxGradient(Color{0.7f, 0.85f, 1, 0.9f}, Color{1, 1, 1, 1});
    flare->emission.rateOverTime = MinMaxCurve(40);
    flare->SetSortingLayerName(kBoltLayer);
    return flare;
}

LineRenderer* BoltLine(GameObject& parent, const char* name, int order) {
    auto* line = Parts::Child(parent, name)->AddComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->blendMode = BlendMode::Additive;
    line->SetSortingLayerName(kBoltLayer);
    line->sortingOrder = order;
    line->SetEnabled(false);
    return line;
}

}  // namespace

LightningRenderer* MakeLightningBolt(GameObject& root, int n) {
    std::string name = "Lightning" + std::to_string(n);
    GameObject* object = Parts::Child(root, name.c_str());
    auto* bolt = object->AddComponent<LightningRenderer>();
    bolt->lineRenderer = BoltLine(*object, "Core", BoltCore);
    bolt->glowRenderer = BoltLine(*object, "Glow", BoltGlow);
    bolt->endFlareEffect = MakeFlare(*object, "FlareEnd");
    if (n == 1) bolt->startFlareEffect = MakeFlare(*object, "FlareStart");
    return bolt;
}

namespace {

void BuildLightning(GameObject& root) {
    auto* tower = root.AddComponent<Lightning>();
    tower->WeaponType = WEAPON_TYPE::LIGHTNING;
    tower->isRotateTower = false;
    tower->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA,
                                   SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR};

    Parts::AddModel(*tower, root, kKind, TowerSprites::BodyList(kKind));
    GameObject* model = tower->TowerObject.Get();
    std::vector<std::string> coils = LightningSprites::CoilList();
    tower->spriteGunList = coils;
    SpriteRenderer* coilShadow = Parts::SpritePart(*model, "CoilShadow", coils[0], CoilShadow, Parts::Shadow);
    SpriteRenderer* coil = Parts::SpritePart(*model, "Coil", coils[0], Coil);
    // The coil is the tower's "gun": the stages change its look, and its shadow follows it.
    tower->gGun = coil->gameObject();
    tower->gGunShadow = coilShadow->gameObject();
    tower->spriteGun = coil;
    tower->spriteGunShadow = coilShadow;

    Parts::AddRunes(*tower, root);
    // The glow and the bolts belong to the model, so that a sale takes them away with it at once.
    tower->glowEffect = MakeGlow(*model);
    Parts::AddSounds(*tower, root, "Sounds/SOUND_FIRE_LIGHTNING");

    Ref<LightningRenderer>* bolts[4] = {&tower->lightningEffect1, &tower->lightningEffect2, &tower->lightningEffect3,
                                        &tower->lightningEffect4};
    for (int n = 1; n <= 4; ++n) *bolts[n - 1] = MakeLightningBolt(*model, n);
}

}  // namespace

void RegisterLightningTower() {
    LightningSprites::Register(Sprites::Library());
    Templates::Register(kKind, BuildLightning);
    TowerDataCheck::SetKindValues(kKind, {"Power", "DamageCountTargets", "ArmorDestructionForce"});
}
