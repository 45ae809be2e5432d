/*
 * Assembles the object tree and components shared by the tower kinds, and stores references to
 * them in the Tower so its code can reach them later. Everything hangs from Child: sprites,
 * effects and sounds are each a named child with one component. BuildBase runs the model, runes
 * and sounds in turn and returns the body, to which a kind can attach parts that should turn with
 * it.
 */
#include "towers/TowerTemplateParts.h"

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "towers/Tower.h"
#include "towers/TowerSprites.h"

GameObject* TowerTemplateParts::Child(GameObject& parent, const char* name, Vec2 local) {
    GameObject* child = GameObject::Create(name, &parent.transform());
    // The position is set after parenting, so it is relative to the parent.
    child->transform().SetLocalPosition(local);
    return child;
}

SpriteRenderer* TowerTemplateParts::SpritePart(GameObject& parent, const char* name, const std::string& sprite,
                                               int order, Color color) {
    auto* r = Child(parent, name)->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->sortingOrder = order;
    r->color = color;
    return r;
}

ParticleSystem* TowerTemplateParts::Effect(GameObject& parent, const char* name, Vec2 local,
                                           const std::string& sprite, int order) {
    auto* p = Child(parent, name, local)->AddComponent<ParticleSystem>();
    // Keeps the effect still when the object is created; it runs once something plays it.
    p->main.playOnAwake = false;
    p->look.spriteName = sprite;
    p->sortingOrder = order;
    return p;
}

AudioSource* TowerTemplateParts::Sound(GameObject& root, const char* name, const char* clip, bool loop) {
    auto* source = Child(root, name)->AddComponent<AudioSource>();
    // Without a clip the source is still made, so the tower's reference to it is never empty.
    if (clip) source->SetClip(clip);
    source->SetLoop(loop);
    return source;
}

GameObject* TowerTemplateParts::AddModel(Tower& tower, GameObject& root, const std::string& kind,
                                         const std::vector<std::string>& bodies) {
    tower.UnitName = kind;
    tower.EffectBuildingSmokeTemplate = "EffectBuildingSmoke";
    GameObject* model = Child(root, "Tower");
    tower.TowerObject = model;
    tower.spriteMountList = TowerSprites::MountList();
    tower.spriteTowerList = bodies;
    // Each shadow is the same sprite as its part, tinted with the translucent black. The drawing
    // orders run 10 to 13, which puts the body's shadow above the mount, so it falls on the plate.
    SpriteRenderer* mountShadow = SpritePart(*model, "MountShadow", TowerSprites::Mount(0), MountShadow, Shadow);
    SpriteRenderer* mount = SpritePart(*model, "Mount", TowerSprites::Mount(0), Mount);
    // The list must hold at least one sprite, as the first is read without a check.
    SpriteRenderer* bodyShadow = SpritePart(*model, "TowerShadow", bodies[0], BodyShadow, Shadow);
    SpriteRenderer* body = SpritePart(*model, "Body", bodies[0], Body);
    tower.gMount = mount->gameObject();
    tower.gMountShadow = mountShadow->gameObject();
    tower.spriteMount = mount;
    tower.spriteMountShadow = mountShadow;
    tower.gTower = body->gameObject();
    tower.gTowerShadow = bodyShadow->gameObject();
    tower.spriteTower = body;
    tower.spriteTowerShadow = bodyShadow;
    // The model's animator, on game time: it follows the stage look; kinds add their own moves.
    auto* animator = root.AddComponent<Animator>();
    animator->unscaledTime = false;
    animator->AddInteger("UpgradeStage", 0);
    tower.TowerAnimator = animator;
    return body->gameObject();
}

void TowerTemplateParts::AddRunes(Tower& tower, GameObject& root, int order) {
    ParticleSystem* rune = Effect(root, "Runes", {}, "tower_rune", order);
    rune->shape.shapeType = ParticleSystem::ShapeType::Circle;
    rune->shape.radius = 1.35f;
    rune->shape.radiusThickness = 0;
    rune->main.startLifetime = MinMaxCurve(1.4f);
    rune->main.startSpeed = MinMaxCurve(0.15f);
    rune->main.startSize = MinMaxCurve(0.3f, 0.42f);
    rune->main.startColor = MinMaxGradient(Color{0, 1, 0, 0.5f});
    // Five runes a second living 1.4 s each keep about seven on the circle at a time.
    rune->emission.rateOverTime = MinMaxCurve(5);
    rune->look.blendMode = BlendMode::Additive;
    ParticleSystem* spin = Effect(root, "RuneSpin", {}, "Engine/Ring", order);
    spin->shape.enabled = false;
    spin->main.startLifetime = MinMaxCurve(1.2f);
    spin->main.startSpeed = MinMaxCurve(0);
    spin->main.startSize = MinMaxCurve(2.6f);
    spin->main.startColor = MinMaxGradient(Color{1, 0.75f, 0.3f, 0.35f});
    // A new ring comes every 0.67 s and lives 1.2 s, so successive rings overlap and the glow has
    // no gap.
    spin->emission.rateOverTime = MinMaxCurve(1.5f);
    spin->sizeOverLifetime.enabled = true;
    spin->sizeOverLifetime.size = MinMaxCurve(1.15f);
    spin->look.blendMode = BlendMode::Additive;
    tower.radarEffectRune = rune;
    tower.radarEffectRuneSpin = spin;
}

void TowerTemplateParts::AddSounds(Tower& tower, GameObject& root, const char* fireClip, bool fireLoops) {
    // A std::string must not be built from a null pointer, so a tower without a firing clip gets
    // an empty name.
    tower.SOUND_TOWER_FIRE = fireClip ? fireClip : "";
    tower.sndFire = Sound(root, "SoundFire", fireClip, fireLoops);
    tower.sndFX = Sound(root, "SoundFX");
}

GameObject* TowerTemplateParts::BuildBase(Tower& tower, GameObject& root, const std::string& kind,
                                          const std::vector<std::string>& bodies, const char* fireClip,
                                          bool fireLoops, int runesOrder) {
    GameObject* body = AddModel(tower, root, kind, bodies);
    AddRunes(tower, root, runesOrder);
    AddSounds(tower, root, fireClip, fireLoops);
    return body;
}
