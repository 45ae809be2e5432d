/*
 * Registers recipes that turn a bare GameObject into an enemy, an explosion or a ground stain
 * under a string name. Registration stores lambdas with their settings captured by value, and the
 * building happens when a lambda is run on a root. An enemy is put together in a fixed order: the
 * child objects first, then the game logic that refers to them, then the drawing that adds
 * renderers and emitters. Explosions and stains are particle systems set up in code and handed to
 * a component on the root.
 */
#include "level/EnemyTemplates.h"

#include <algorithm>
#include <cmath>

#include "core/EngineDefine.h"
#include "engine/render/SortingLayers.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameMixer.h"
#include "level/CraterEffect.h"
#include "level/ExplosionPool.h"
#include "level/ProgressBarHealth.h"
#include "level/UnitEnemy.h"
#include "level/UnitEnemyDrawing.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"

namespace {

// What differs between the enemy kinds. RegisterEnemyTemplates fills it by position, so
// {PATH_TYPE::AIR, true, false, 4, 0.5f} means an animated body, no legs and four trails; moving
// or inserting a field changes what those lists mean.
struct Shape {
    PATH_TYPE road = PATH_TYPE::GROUND;
    bool animated = false;  // tracks, rotors or walking frames drawn over the body
    bool legs = false;      // a walking machine's two legs
    // Read twice in BuildEnemy, once for the logic's effect entries and once for the trail
    // emitters, so both lists end up the same length.
    int effects = 0;        // exhausts of aircraft, wakes of ships
    float effectLifetime = 1;
};

// The layer is copied once, at creation, so the parent's layer must be set before its children are
// made.
GameObject* Child(GameObject& root, const char* name) {
    GameObject* child = GameObject::Create(name, &root.transform());
    child->SetLayer(root.layer());
    return child;
}

void BuildEnemy(GameObject& root, const Shape& shape) {
    root.SetLayer(EngineDefine::LayerMaskUnitEnemy);
    GameObject* shadow = Child(root, "Shadow");
    GameObject* body = Child(root, "Sprite");
    // Parts a kind lacks stay null. The nulls are stored in the unit as they are, and the
    // renderers further down are added behind a check.
    GameObject* animate = shape.animated ? Child(root, "Animate") : nullptr;
    GameObject* left = shape.legs ? Child(root, "LegLeft") : nullptr;
    GameObject* right = shape.legs ? Child(root, "LegRight") : nullptr;
    GameObject* barObject = Child(root, "HealthBar");
    barObject->transform().SetLocalPosition({0, 0.9f});
    auto* bar = barObject->AddComponent<ProgressBarHealth>();
    bar->spriteBorder = Child(*barObject, "Border");
    bar->spriteProgress = Child(*barObject, "Bar");

    auto* unit = root.AddComponent<UnitEnemy>();
    unit->spriteObject = body;
    unit->spriteShadowObject = shadow;
    unit->spriteAnimateObject = animate;
    unit->spriteObjectLeft = left;
    unit->spriteObjectRight = right;
    // Follows the legs and not the animated flag: a tracked vehicle has an Animate part and still
    // gets false here.
    unit->hasAnimatorUnit = shape.legs;
    unit->progressBarHealth = bar;
    unit->particleFlame = {true, true, false, 0.8f, 1.f, {}};
    unit->particleSmokeBlack = {true, true, false, 2.f, 1.f, {}};
    for (int i = 0; i < shape.effects; ++i) unit->particleEffectList.push_back({true, true, false, shape.effectLifetime, 1.f, {}});
    // The wreck sound plays on its own child, which stays active while the body is hidden.
    auto* wreckSound = Child(root, "AudioSourceExplode")->AddComponent<AudioSource>();
    // With no audio device, or no sound group in its mixer, the source keeps the output it was
    // created with.
    if (AudioDevice* device = AudioDevice::Main())
        if (AudioMixerGroup* sound = device->mixer().FindGroup(GameMixer::SoundGroup)) wreckSound->SetOutputAudioMixerGroup(sound);
    unit->AudioSourceExplode = wreckSound;
    // How far the shadow falls along the level's light: aircraft fly high above theirs.
    unit->offsetShadowPos = shape.road == PATH_TYPE::AIR ? 4.f : 1.f;

    // The drawing: a sprite on every part, emitters for the flame, the smoke and the trails.
    auto* drawing = root.AddComponent<UnitEnemyDrawing>();
    drawing->body = body->AddComponent<SpriteRenderer>();
    drawing->shadow = shadow->AddComponent<SpriteRenderer>();
    if (animate) drawing->animate = animate->AddComponent<SpriteRenderer>();
    if (left) drawing->legLeft = left->AddComponent<SpriteRenderer>();
    if (right) drawing->legRight = right->AddComponent<SpriteRenderer>();
    drawing->barBorder = bar->spriteBorder.Get()->AddComponent<SpriteRenderer>();
    drawing->bar = bar->spriteProgress.Get()->AddComponent<SpriteRenderer>();
    drawing->flame = Child(root, "Flame")->AddComponent<ParticleSystem>();
    UnitEnemyDrawing::SetUpFlame(*drawing->flame);
    drawing->smoke = Child(root, "Smoke")->AddComponent<ParticleSystem>();
    UnitEnemyDrawing::SetUpSmoke(*drawing->smoke);
    for (int i = 0; i < shape.effects; ++i) {
        auto* trail = Child(root, "Trail")->AddComponent<ParticleSystem>();
        UnitEnemyDrawing::SetUpTrail(*trail, shape.road == PATH_TYPE::SEA);
        drawing->trails.push_back(trail);
    }
    // Switched on by the drawing while they play.
    drawing->flame->SetEnabled(false);
    drawing->smoke->SetEnabled(false);
    for (ParticleSystem* trail : drawing->trails) trail->SetEnabled(false);
}

// A burst of fire (or of blood) and a slower puff of smoke, sized by the explosion's scale.
void BuildExplosion(GameObject& root, float scale, bool blood) {
    auto* pool = root.AddComponent<ExplosionPool>();
    const int air = SortingLayers::IndexOf(EngineDefine::SORTING_LAYER_AIR);
    // Grows with the square root of the scale: scale 1 gives 14 + 4 = 18, scale 5 gives 31 + 4 =
    // 35. The cap at half the particle limit leaves room for the upper burst size, count + count /
    // 2, which is then at most three quarters of the limit.
    const int count = std::min(EngineDefine::MAX_PARTICLE_SYSTEM_WEAPON_MISSLE / 2, int(std::round(14 * std::sqrt(scale))) + 4);

    auto* fire = root.AddComponent<ParticleSystem>();
    fire->SetSortingLayerID(air);
    fire->sortingOrder = -90;
    fire->main.playOnAwake = false;
    fire->main.loop = false;
    fire->main.duration = 1;
    fire->main.startLifetime = MinMaxCurve(0.35f, 0.8f);
    fire->main.startSpeed = MinMaxCurve(0.8f * scale, 3.f * scale);
    fire->main.startSize = MinMaxCurve(0.35f * scale, 0.8f * scale);
    fire->main.drag = 3;
    fire->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    fire->main.maxParticles = EngineDefine::MAX_PARTICLE_SYSTEM_WEAPON_MISSLE;
    fire->emission.rateOverTime = MinMaxCurve(0);
    fire->emission.bursts = {{0, count, count + count / 2, 1, 0.1f, 1}};
    fire->shape.shapeType = ParticleSystem::ShapeType::Circle;
    fire->shape.radius = 0.15f * scale;
    fire->colorOverLifetime.enabled = true;
    fire->sizeOverLifetime.enabled = true;
    if (blood) {
        fire->main.startColor = MinMaxGradient(Color{0.7f, 0.05f, 0.03f, 1}, Color{0.45f, 0.02f, 0.02f, 1});
        // Replaces the flame size set above, so it has to come after it. At scale 0.6 the drops
        // measure 0.048 to 0.132 instead of 0.21 to 0.48.
        fire->main.startSize = MinMaxCurve(0.08f * scale, 0.22f * scale);
        fire->colorOverLifetime.color = MinMaxGradient(Gradient::Of(Color::White(), Color{1, 1, 1, 0}));
        fire->sizeOverLifetime.size = MinMaxCurve(1);
    } else {
        fire->main.startColor = MinMaxGradient(Color{1, 0.75f, 0.3f, 0.55f}, Color{1, 0.45f, 0.1f, 0.45f});
        fire->colorOverLifetime.color = MinMaxGradient(Gradient(
            {{0, Color{1, 1, 0.85f, 1}}, {0.3f, Color{1, 0.5f, 0.12f, 0.8f}}, {1, Color{0.35f, 0.08f, 0.04f, 0}}}));
        fire->sizeOverLifetime.size = MinMaxCurve(1.6f);
        fire->look.blendMode = BlendMode::Additive;
    }
    pool->ps = fire;

    GameObject* smokeObject = GameObject::Create("Smoke", &root.transform());
    auto* smoke = smokeObject->AddComponent<ParticleSystem>();
    smoke->SetSortingLayerID(air);
    // Below the fire's -90 in the same sorting layer, so the flames are drawn over the smoke.
    smoke->sortingOrder = -100;
    smoke->main.playOnAwake = false;
    smoke->main.loop = false;
    smoke->main.duration = 1;
    smoke->main.startLifetime = MinMaxCurve(1.2f, 2.2f);
    smoke->main.startSpeed = MinMaxCurve(0.3f * scale, 0.9f * scale);
    smoke->main.startSize = MinMaxCurve(0.5f * scale, 0.9f * scale);
    smoke->main.startRotation = MinMaxCurve(0, 360);
    smoke->main.drag = 1.5f;
    smoke->main.startColor = blood ? MinMaxGradient(Color{0.35f, 0.3f, 0.25f, 0.35f})
                                   : MinMaxGradient(Color{0.16f, 0.15f, 0.14f, 0.75f}, Color{0.3f, 0.28f, 0.26f, 0.65f});
    smoke->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    smoke->main.maxParticles = EngineDefine::MAX_PARTICLE_SYSTEM_WEAPON_MISSLE;
    smoke->emission.rateOverTime = MinMaxCurve(0);
    // Starts 0.05 s after the fire with about half its particles: a count of 18 gives 9 to 13.
    smoke->emission.bursts = {{0.05f, count / 2, count / 2 + 4, 1, 0.1f, 1}};
    smoke->shape.shapeType = ParticleSystem::ShapeType::Circle;
    smoke->shape.radius = 0.25f * scale;
    smoke->colorOverLifetime.enabled = true;
    // Invisible at birth, full at a fifth of its life and gone at the end. With lifetimes of 1.2
    // to 2.2 s the peak comes after 0.24 to 0.44 s, while the fire, living 0.35 to 0.8 s, is dying
    // down.
    smoke->colorOverLifetime.color =
        MinMaxGradient(Gradient({{0, Color{1, 1, 1, 0}}, {0.2f, Color::White()}, {1, Color{1, 1, 1, 0}}}));
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.size = MinMaxCurve(2);
}

void RegisterExplosion(const char* name, float scale, bool blood = false) {
    Templates::Register(name, [scale, blood](GameObject& root) { BuildExplosion(root, scale, blood); });
}

// A stain on the ground, under every enemy and shadow: one particle that lies still for the
// crater's life and fades over its second half.
void RegisterCrater(const char* name, bool blood) {
    Templates::Register(name, [blood](GameObject& root) {
        auto* decal = root.AddComponent<ParticleSystem>();
        decal->SetSortingLayerName(EngineDefine::SORTING_LAYER_GROUND);
        // Near the bottom of the 32-bit range but still inside it, so there is hardly room for
        // anything to sort beneath a stain within the ground layer.
        decal->sortingOrder = -2000000000;
        decal->main.loop = false;
        decal->main.duration = 1;
        decal->main.startLifetime = MinMaxCurve(EngineDefine::TIMELEFT_CRATER);
        decal->main.startSpeed = MinMaxCurve(0);
        decal->main.startSize = MinMaxCurve(1.2f);
        decal->main.maxParticles = 1;
        decal->emission.rateOverTime = MinMaxCurve(0);
        decal->emission.bursts = {{0, 1, 1, 1, 0.1f, 1}};
        decal->shape.enabled = false;
        // The share of its life at which the stain starts to fade: a life of 10 s with a fade of 5
        // s would give 1 - 5 / 10 = 0.5. The fade must not be longer than the life, or this key
        // would fall before the first one at 0.
        const float fade = 1 - EngineDefine::TIMELEFT_FADE_CRATER / EngineDefine::TIMELEFT_CRATER;
        decal->colorOverLifetime.enabled = true;
        decal->colorOverLifetime.color =
            MinMaxGradient(Gradient({{0, Color::White()}, {fade, Color::White()}, {1, Color{1, 1, 1, 0}}}));
        decal->look.spriteName = blood ? UnitEnemyDrawing::SPRITE_CRATER_BLOOD : UnitEnemyDrawing::SPRITE_CRATER_BLACK;
        root.AddComponent<CraterEffect>()->particle = decal;
    });
}

}  // namespace

// Call this before anything asks for these names. The enemy kinds differ just in their Shape; the
// first two pass equal shapes and so build the same objects under two names.
void RegisterEnemyTemplates() {
    Templates::Register("UnitEnemyGround", [](GameObject& root) { BuildEnemy(root, {PATH_TYPE::GROUND, true, false, 0, 1}); });
    Templates::Register("UnitEnemyGroundTrackedVehicles", [](GameObject& root) { BuildEnemy(root, {PATH_TYPE::GROUND, true, false, 0, 1}); });
    Templates::Register("UnitEnemyGroundMechVehicles", [](GameObject& root) { BuildEnemy(root, {PATH_TYPE::GROUND, false, true, 0, 1}); });
    Templates::Register("UnitEnemyAir", [](GameObject& root) { BuildEnemy(root, {PATH_TYPE::AIR, true, false, 4, 0.5f}); });
    Templates::Register("UnitEnemySea", [](GameObject& root) { BuildEnemy(root, {PATH_TYPE::SEA, false, false, 2, 1.6f}); });

    // The scale sets size, speed, radius and, through its square root, the particle count.
    // Lifetimes do not depend on it, so a larger blast spreads faster but does not last longer.
    RegisterExplosion("ExplosionHuman", 0.6f);
    RegisterExplosion("ExplosionHumanBlood", 0.6f, true);
    RegisterExplosion("ExplosionMedium", 1.f);
    RegisterExplosion("ExplosionHeavy", 1.5f);
    RegisterExplosion("ExplosionMissle", 0.8f);
    RegisterExplosion("ExplosionMortal", 1.f);
    RegisterExplosion("ExplosionBomber", 2.f);
    RegisterExplosion("ExplosionLightning", 1.6f);
    RegisterExplosion("ExplosionNuclear", 5.f);
    RegisterExplosion("ExplosionEMP", 3.f);
    RegisterExplosion("ExplosionBlackHole", 3.f);
    RegisterExplosion("ExplosionBlackHoleSpawn", 1.5f);
    RegisterCrater("CraterBlack", false);
    RegisterCrater("CraterBlood", true);
}
