#include "towers/FlameTowers.h"

#include "core/EngineDefine.h"
#include "core/TowerDataCheck.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/Gradient.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "towers/FlameThrower.h"
#include "towers/FlameTowerSprites.h"
#include "towers/Nitrogen.h"
#include "towers/TowerSprites.h"
#include "towers/TowerStream.h"

namespace {

// Drawing order of a tower's parts on the default layer, as for the other kinds.
enum Order : int { MountShadow = 10, Mount, BodyShadow, Body, Runes = 18 };
// The streams lie over the ground enemies they spray and under the aircraft.
constexpr int kStreamOrder = -200;
const Color kShadow{0, 0, 0, 0.32f};

// The particle budgets of the streams: the template's rate over the longest life stays within.
constexpr int kFlameParticles = 64;
constexpr float kFlameRate = 78;
constexpr int kFrostParticles = 56;
constexpr float kFrostRate = 68;
static_assert(kFlameRate * TowerStream::MaxLifetime <= kFlameParticles);
static_assert(kFrostRate * TowerStream::MaxLifetime <= kFrostParticles);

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

void AddRunes(Tower& tower, GameObject& root) {
    auto effect = [&](const char* name, const char* sprite) {
        auto* p = Child(root, name)->AddComponent<ParticleSystem>();
        p->main.playOnAwake = false;
        p->look.spriteName = sprite;
        p->look.blendMode = BlendMode::Additive;
        p->sortingOrder = Runes;
        return p;
    };
    ParticleSystem* rune = effect("Runes", "tower_rune");
    rune->shape.shapeType = ParticleSystem::ShapeType::Circle;
    rune->shape.radius = 1.35f;
    rune->shape.radiusThickness = 0;
    rune->main.startLifetime = MinMaxCurve(1.4f);
    rune->main.startSpeed = MinMaxCurve(0.15f);
    rune->main.startSize = MinMaxCurve(0.3f, 0.42f);
    rune->main.startColor = MinMaxGradient(Color{0, 1, 0, 0.5f});
    rune->emission.rateOverTime = MinMaxCurve(5);
    ParticleSystem* spin = effect("RuneSpin", "Engine/Ring");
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

// Mount, turret and their shadows, the runes and the sounds; gives the turret.
GameObject* BuildBase(Tower& tower, GameObject& root, const std::string& kind, const char* fireClip) {
    tower.UnitName = kind;
    tower.EffectBuildingSmokeTemplate = "EffectBuildingSmoke";
    tower.isRotateTower = true;
    GameObject* model = Child(root, "Tower");
    tower.TowerObject = model;
    std::vector<std::string> turrets = FlameTowerSprites::TurretList(kind);
    tower.spriteMountList = TowerSprites::MountList();
    tower.spriteTowerList = turrets;
    SpriteRenderer* mountShadow = SpritePart(*model, "MountShadow", TowerSprites::Mount(0), MountShadow, kShadow);
    SpriteRenderer* mount = SpritePart(*model, "Mount", TowerSprites::Mount(0), Mount);
    SpriteRenderer* bodyShadow = SpritePart(*model, "TowerShadow", turrets[0], BodyShadow, kShadow);
    SpriteRenderer* body = SpritePart(*model, "Body", turrets[0], Body);
    tower.gMount = mount->gameObject();
    tower.gMountShadow = mountShadow->gameObject();
    tower.spriteMount = mount;
    tower.spriteMountShadow = mountShadow;
    tower.gTower = body->gameObject();
    tower.gTowerShadow = bodyShadow->gameObject();
    tower.spriteTower = body;
    tower.spriteTowerShadow = bodyShadow;
    AddRunes(tower, root);
    tower.SOUND_TOWER_FIRE = fireClip;
    // The firing sound loops while the stream runs; the stop check ends it.
    tower.sndFire = Sound(root, "SoundFire", fireClip, true);
    tower.sndFX = Sound(root, "SoundFX", nullptr, false);
    return body->gameObject();
}

// A stream from the nozzle along the turret's facing; the particles stay where they were thrown,
// so a turning turret sweeps its spray like a hose.
ParticleSystem* Stream(GameObject& turret, const char* sprite, int budget, float rate) {
    auto* p = Child(turret, "Stream", {0, 1.08f})->AddComponent<ParticleSystem>();
    p->main.playOnAwake = false;
    p->main.loop = true;
    p->main.duration = 1;
    p->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    p->main.maxParticles = budget;
    p->main.startLifetime = MinMaxCurve(TowerStream::MaxLifetime * 0.85f, TowerStream::MaxLifetime);
    p->main.startSpeed = MinMaxCurve(13, 15);
    p->main.startRotation = MinMaxCurve(0, 360);
    p->emission.rateOverTime = MinMaxCurve(rate);
    p->shape.shapeType = ParticleSystem::ShapeType::Cone;
    p->shape.radius = 0.06f;
    p->look.spriteName = sprite;
    p->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    p->sortingOrder = kStreamOrder;
    return p;
}

void BuildFlameThrower(GameObject& root) {
    auto* tower = root.AddComponent<FlameThrower>();
    GameObject* turret = BuildBase(*tower, root, "TOWER_FLAMETHROWER", "Sounds/SOUND_FIRE_FLAMETHROWER");
    tower->WeaponType = WEAPON_TYPE::FLAME;
    tower->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA};
    ParticleSystem* flame = Stream(*turret, FlameTowerSprites::FlamePuff, kFlameParticles, kFlameRate);
    flame->main.drag = 0.8f;
    flame->main.startSize = MinMaxCurve(0.22f, 0.36f);
    flame->shape.angle = 8;
    flame->rotationOverLifetime.enabled = true;
    flame->rotationOverLifetime.angularVelocity = MinMaxCurve(-180, 180);
    // White-hot at the nozzle, orange in the body of the flame, dark red smoke at its tip.
    flame->colorOverLifetime.enabled = true;
    flame->colorOverLifetime.color = MinMaxGradient(Gradient({{0, Color{1, 1, 0.85f, 0.9f}},
                                                              {0.3f, Color{1, 0.7f, 0.2f, 1}},
                                                              {0.7f, Color{0.95f, 0.3f, 0.06f, 0.75f}},
                                                              {1, Color{0.35f, 0.1f, 0.05f, 0}}}));
    flame->sizeOverLifetime.enabled = true;
    flame->sizeOverLifetime.size = MinMaxCurve(4.4f);
    flame->look.blendMode = BlendMode::Additive;
    tower->MuzzleEffect1 = flame;
}

void BuildNitrogen(GameObject& root) {
    auto* tower = root.AddComponent<Nitrogen>();
    GameObject* turret = BuildBase(*tower, root, "TOWER_NITROGEN", "Sounds/SOUND_FIRE_NITROGEN");
    tower->WeaponType = WEAPON_TYPE::NITROGEN;
    // Aircraft can be sprayed, though the cold does not slow them.
    tower->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA,
                                   SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR};
    ParticleSystem* spray = Stream(*turret, FlameTowerSprites::FrostPuff, kFrostParticles, kFrostRate);
    spray->main.drag = 0.6f;
    spray->main.startSize = MinMaxCurve(0.25f, 0.4f);
    spray->main.startColor = MinMaxGradient(Color{0.92f, 0.98f, 1, 1}, Color{0.78f, 0.92f, 1, 1});
    spray->shape.angle = 10;
    spray->rotationOverLifetime.enabled = true;
    spray->rotationOverLifetime.angularVelocity = MinMaxCurve(-90, 90);
    spray->colorOverLifetime.enabled = true;
    spray->colorOverLifetime.color = MinMaxGradient(Gradient({{0, Color{1, 1, 1, 1}},
                                                              {0.55f, Color{0.88f, 0.96f, 1, 0.9f}},
                                                              {1, Color{0.7f, 0.86f, 1, 0}}}));
    spray->sizeOverLifetime.enabled = true;
    spray->sizeOverLifetime.size = MinMaxCurve(5);
    spray->look.blendMode = BlendMode::Alpha;
    tower->MuzzleEffect1 = spray;
}

}  // namespace

void RegisterFlameTowers() {
    FlameTowerSprites::Register(Sprites::Library());
    Templates::Register("TOWER_FLAMETHROWER", BuildFlameThrower);
    Templates::Register("TOWER_NITROGEN", BuildNitrogen);
    TowerDataCheck::SetKindValues("TOWER_FLAMETHROWER",
                                  {"Power", "ArmorDestructionForce", "BurningLifeTime", "BurningPower", "FireRadiusWeapon"});
    TowerDataCheck::SetKindValues("TOWER_NITROGEN", {"FrozenVelosityCoeff", "FrozenTime", "FireRadiusWeapon"});
}
