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

namespace {

const char* const kKind = "TOWER_LIGHTNING";

// Drawing order on the default layer, as the other kinds' parts: under the enemies.
enum Order : int { MountShadow = 10, Mount, BodyShadow, Body, CoilShadow, Coil, Glow, Runes = 17 };
// The bolts and their flares are drawn over the enemies they strike.
const char* const kBoltLayer = "AIR Enemy";
enum BoltOrder : int { BoltGlow = 20, BoltCore, BoltFlare };
const Color kShadow{0, 0, 0, 0.32f};

GameObject* Child(GameObject& parent, const char* name, Vec2 local = {}) {
    GameObject* child = GameObject::Create(name, &parent.transform());
    child->transform().SetLocalPosition(local);
    return child;
}

SpriteRenderer* SpritePart(GameObject& parent, const char* name, const std::string& sprite, int order,
                           Color color = Color::White()) {
    auto* r = Child(parent, name)->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->sortingOrder = order;
    r->color = color;
    return r;
}

ParticleSystem* Effect(GameObject& parent, const char* name, const char* sprite, int order) {
    auto* p = Child(parent, name)->AddComponent<ParticleSystem>();
    p->main.playOnAwake = false;
    p->look.spriteName = sprite;
    p->look.blendMode = BlendMode::Additive;
    p->sortingOrder = order;
    return p;
}

// The hell-fire runes every tower shows.
void AddRunes(Tower& tower, GameObject& root) {
    ParticleSystem* rune = Effect(root, "Runes", "tower_rune", Runes);
    rune->shape.shapeType = ParticleSystem::ShapeType::Circle;
    rune->shape.radius = 1.35f;
    rune->shape.radiusThickness = 0;
    rune->main.startLifetime = MinMaxCurve(1.4f);
    rune->main.startSpeed = MinMaxCurve(0.15f);
    rune->main.startSize = MinMaxCurve(0.3f, 0.42f);
    rune->main.startColor = MinMaxGradient(Color{0, 1, 0, 0.5f});
    rune->emission.rateOverTime = MinMaxCurve(5);
    ParticleSystem* spin = Effect(root, "RuneSpin", "Engine/Ring", Runes);
    spin->shape.enabled = false;
    spin->main.startLifetime = MinMaxCurve(1.2f);
    spin->main.startSpeed = MinMaxCurve(0);
    spin->main.startSize = MinMaxCurve(2.6f);
    spin->main.startColor = MinMaxGradient(Color{1, 0.75f, 0.3f, 0.35f});
    spin->emission.rateOverTime = MinMaxCurve(1.5f);
    spin->sizeOverLifetime.enabled = true;
    spin->sizeOverLifetime.size = MinMaxCurve(1.15f);
    tower.radarEffectRune = rune;
    tower.radarEffectRuneSpin = spin;
}

AudioSource* Sound(GameObject& root, const char* name, const char* clip, bool loop) {
    auto* source = Child(root, name)->AddComponent<AudioSource>();
    if (clip) source->SetClip(clip);
    source->SetLoop(loop);
    return source;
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
    auto* line = Child(parent, name)->AddComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->blendMode = BlendMode::Additive;
    line->SetSortingLayerName(kBoltLayer);
    line->sortingOrder = order;
    line->SetEnabled(false);
    return line;
}

// One bolt: its core and glow lines, the flare where it lands and, for the first, the flare at
// the coil.
LightningRenderer* MakeBolt(GameObject& root, int n) {
    std::string name = "Lightning" + std::to_string(n);
    GameObject* object = Child(root, name.c_str());
    auto* bolt = object->AddComponent<LightningRenderer>();
    bolt->lineRenderer = BoltLine(*object, "Core", BoltCore);
    bolt->glowRenderer = BoltLine(*object, "Glow", BoltGlow);
    bolt->endFlareEffect = MakeFlare(*object, "FlareEnd");
    if (n == 1) bolt->startFlareEffect = MakeFlare(*object, "FlareStart");
    return bolt;
}

void BuildLightning(GameObject& root) {
    auto* tower = root.AddComponent<Lightning>();
    tower->UnitName = kKind;
    tower->EffectBuildingSmokeTemplate = "EffectBuildingSmoke";
    tower->WeaponType = WEAPON_TYPE::LIGHTNING;
    tower->isRotateTower = false;
    tower->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA,
                                   SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR};

    GameObject* model = Child(root, "Tower");
    tower->TowerObject = model;
    std::vector<std::string> bodies = TowerSprites::BodyList(kKind);
    std::vector<std::string> coils = LightningSprites::CoilList();
    tower->spriteMountList = TowerSprites::MountList();
    tower->spriteTowerList = bodies;
    tower->spriteGunList = coils;
    SpriteRenderer* mountShadow = SpritePart(*model, "MountShadow", TowerSprites::Mount(0), MountShadow, kShadow);
    SpriteRenderer* mount = SpritePart(*model, "Mount", TowerSprites::Mount(0), Mount);
    SpriteRenderer* bodyShadow = SpritePart(*model, "TowerShadow", bodies[0], BodyShadow, kShadow);
    SpriteRenderer* body = SpritePart(*model, "Body", bodies[0], Body);
    SpriteRenderer* coilShadow = SpritePart(*model, "CoilShadow", coils[0], CoilShadow, kShadow);
    SpriteRenderer* coil = SpritePart(*model, "Coil", coils[0], Coil);
    tower->gMount = mount->gameObject();
    tower->gMountShadow = mountShadow->gameObject();
    tower->spriteMount = mount;
    tower->spriteMountShadow = mountShadow;
    tower->gTower = body->gameObject();
    tower->gTowerShadow = bodyShadow->gameObject();
    tower->spriteTower = body;
    tower->spriteTowerShadow = bodyShadow;
    // The coil is the tower's "gun": the stages change its look, and its shadow follows it.
    tower->gGun = coil->gameObject();
    tower->gGunShadow = coilShadow->gameObject();
    tower->spriteGun = coil;
    tower->spriteGunShadow = coilShadow;

    AddRunes(*tower, root);
    // The glow and the bolts belong to the model, so that a sale takes them away with it at once.
    tower->glowEffect = MakeGlow(*model);
    tower->SOUND_TOWER_FIRE = "Sounds/SOUND_FIRE_LIGHTNING";
    tower->sndFire = Sound(root, "SoundFire", "Sounds/SOUND_FIRE_LIGHTNING", true);
    tower->sndFX = Sound(root, "SoundFX", nullptr, false);

    Ref<LightningRenderer>* bolts[4] = {&tower->lightningEffect1, &tower->lightningEffect2, &tower->lightningEffect3,
                                        &tower->lightningEffect4};
    for (int n = 1; n <= 4; ++n) *bolts[n - 1] = MakeBolt(*model, n);
}

}  // namespace

void RegisterLightningTower() {
    LightningSprites::Register(Sprites::Library());
    Templates::Register(kKind, BuildLightning);
    TowerDataCheck::SetKindValues(kKind, {"Power", "DamageCountTargets", "ArmorDestructionForce"});
}
