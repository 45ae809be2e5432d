/*
 * Assembles the child objects and particle trails that a projectile is made of. BuildShellBase
 * gives a shell's root two sprite children, body and shadow, and two sound sources, and stores
 * them all in the Weapon's fields. Trail adds a looping particle effect to the same kind of root
 * and returns it for the caller to keep.
 */
#include "towers/ShellTemplateParts.h"

#include "core/EngineDefine.h"
#include "engine/GameObject.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "towers/TowerTemplateParts.h"
#include "towers/Weapon.h"

using Parts = TowerTemplateParts;

void ShellTemplateParts::BuildShellBase(Weapon& shell, GameObject& root, const std::string& sprite, const char* launch,
                                        const char* explode) {
    GameObject* model = Parts::Child(root, "Model");
    auto* body = model->AddComponent<SpriteRenderer>();
    body->SetSprite(sprite);
    body->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    body->sortingOrder = ShellBody;
    GameObject* shadowObject = Parts::Child(root, "Shadow");
    auto* shadow = shadowObject->AddComponent<SpriteRenderer>();
    // The shadow draws the body's own sprite, tinted by the shadow colour, and its lower order
    // keeps it beneath the body.
    shadow->SetSprite(sprite);
    shadow->color = Parts::Shadow;
    shadow->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    shadow->sortingOrder = ShellShadow;
    shell.ModelObject = model;
    shell.ModelObjectShadow = shadowObject;
    shell.spriteWeapon = body;
    shell.spriteWeaponShadow = shadow;
    shell._UnitType = UNIT_TYPE::WEAPON;
    shell.soundLaunch = {launch};
    shell.soundExplode = {explode};
    shell.sndFXFire = Parts::Sound(root, "SoundLaunch");
    shell.sndFXExplosion = Parts::Sound(root, "SoundExplosion");
}

ParticleSystem* ShellTemplateParts::Trail(GameObject& root, const char* name, Vec2 local, const std::string& sprite, float lifetime,
                      float rate, float size, Color color, bool additive) {
    ParticleSystem* p = Parts::Effect(root, name, local, sprite, 0);
    p->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    p->main.loop = true;
    p->main.startLifetime = MinMaxCurve(lifetime);
    p->main.startSpeed = MinMaxCurve(0.05f, 0.3f);
    p->main.startSize = MinMaxCurve(size * 0.7f, size);
    p->main.startRotation = MinMaxCurve(0, 360);
    p->main.startColor = MinMaxGradient(color);
    // World space leaves a puff where it was emitted while the shell flies on.
    p->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // Lifetime times rate is the number alive at once: 0.7 seconds at 45 a second gives 31.5, cut
    // to 31, and the 4 spare make a cap of 35.
    p->main.maxParticles = static_cast<int>(lifetime * rate) + 4;
    p->emission.rateOverTime = MinMaxCurve(rate);
    p->shape.shapeType = ParticleSystem::ShapeType::Circle;
    p->shape.radius = 0.05f;
    p->colorOverLifetime.enabled = true;
    p->colorOverLifetime.color = MinMaxGradient(Color::White(), Color{1, 1, 1, 0});
    p->sizeOverLifetime.enabled = true;
    p->sizeOverLifetime.size = MinMaxCurve(2.2f);
    if (additive) p->look.blendMode = BlendMode::Additive;
    return p;
}

