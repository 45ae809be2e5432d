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
#include "towers/TowerTemplateParts.h"

namespace {

using Parts = TowerTemplateParts;

// The flame towers draw their runes a step above where the other kinds do.
constexpr int kRunesOrder = Parts::RunesOrder + 1;
// The streams lie over the ground enemies they spray and under the aircraft.
constexpr int kStreamOrder = -200;

// The particle budgets of the streams: the template's rate over the longest life stays within.
constexpr int kFlameParticles = 64;
constexpr float kFlameRate = 78;
constexpr int kFrostParticles = 56;
constexpr float kFrostRate = 68;
static_assert(kFlameRate * TowerStream::MaxLifetime <= kFlameParticles);
static_assert(kFrostRate * TowerStream::MaxLifetime <= kFrostParticles);

// Mount, turret and their shadows, the runes and the sounds; gives the turret. The firing sound
// loops while the stream runs; the stop check ends it.
GameObject* BuildBase(Tower& tower, GameObject& root, const std::string& kind, const char* fireClip) {
    tower.isRotateTower = true;
    return Parts::BuildBase(tower, root, kind, FlameTowerSprites::TurretList(kind), fireClip, true, kRunesOrder);
}

// A stream from the nozzle along the turret's facing; the particles stay where they were thrown,
// so a turning turret sweeps its spray like a hose.
ParticleSystem* Stream(GameObject& turret, const char* sprite, int budget, float rate) {
    auto* p = Parts::Child(turret, "Stream", {0, 1.08f})->AddComponent<ParticleSystem>();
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
