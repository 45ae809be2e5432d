/*
 * Holds the builders that turn an empty root object into a machine gun, a laser, a command post, a
 * range circle, a tower canvas or a building smoke effect, and registers them by name. A tower
 * builder adds its component first, lets the shared base fill in model, runes and sounds, then
 * sets its own weapon values and parts. RegisterTowerKinds is the entry point: it also registers
 * the sprites and calls the registration of the other tower kinds and effects.
 */
#include "towers/TowerTemplates.h"

#include <memory>

#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "core/TowerDataCheck.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/Material.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/ButtonCollider.h"
#include "towers/CanvasTower.h"
#include "towers/CommandPost.h"
#include "towers/EffectTemplates.h"
#include "towers/EffectLifetime.h"
#include "towers/FlameTowers.h"
#include "towers/Lazer.h"
#include "towers/LightningTemplate.h"
#include "towers/MachineGun.h"
#include "towers/PlasmaRenderer.h"
#include "towers/ShellTowerTemplates.h"
#include "towers/Tower.h"
#include "towers/TowerSaveHooks.h"
#include "towers/TowerPainter.h"
#include "towers/TowerSprites.h"
#include "towers/TowerTemplateParts.h"

namespace {

using Parts = TowerTemplateParts;

// Drawing order of this file's kinds' own parts, above the mount and body every kind has.
enum Order : int { Barrels = Parts::Body + 1, Muzzle, Beam, Runes, Circles = 40 };
// Body is 13, so Barrels, Muzzle, Beam and Runes come to 14, 15, 16 and 17. Adding an entry ahead
// of Runes stops the build here until the shared runes order is moved too.
static_assert(Runes == Parts::RunesOrder);

ParticleSystem* MuzzleFlash(GameObject& body, const char* name, Vec2 local) {
    ParticleSystem* p = Parts::Effect(body, name, local, "tower_muzzle_flash", Muzzle);
    p->main.startLifetime = MinMaxCurve(0.05f);
    p->main.startSpeed = MinMaxCurve(0);
    p->main.startSize = MinMaxCurve(0.45f, 0.7f);
    p->main.startRotation = MinMaxCurve(0, 360);
    // Flashes come every 1/16 s, about 0.063 s, and last 0.05 s, so each goes out before the next
    // and the muzzle flickers. The random rotation keeps them from looking alike.
    p->emission.rateOverTime = MinMaxCurve(16);
    p->shape.enabled = false;
    p->look.blendMode = BlendMode::Additive;
    return p;
}

// The parts every kind has, with the bodies painted for the kind.
GameObject* BuildBase(Tower& tower, GameObject& root, const std::string& kind, const char* fireClip) {
    // The kind's name also selects the painted bodies, so it has to be one that TowerSprites
    // knows.
    return Parts::BuildBase(tower, root, kind, TowerSprites::BodyList(kind), fireClip);
}

void BuildMachineGun(GameObject& root) {
    // The component comes first because the shared base writes its references into it.
    auto* gun = root.AddComponent<MachineGun>();
    GameObject* body = BuildBase(*gun, root, "TOWER_MACHINE_GUN", "Sounds/SOUND_FIRE_MACHINE_GUN");
    gun->WeaponType = WEAPON_TYPE::BULLET;
    gun->isRotateTower = true;
    gun->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR,
                                 SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA};
    // A child of the body, so the barrels turn with it.
    SpriteRenderer* barrels = Parts::SpritePart(*body, "Barrels", TowerSprites::Barrels(0, 0), Barrels);
    gun->spriteAnimate = barrels;
    gun->AnimationTime = 0.05f;
    gun->AnimationFrame = TowerSprites::BarrelFrames(0);
    std::vector<std::string>* frames[5] = {&gun->AnimationFrame_Upgrade_2, &gun->AnimationFrame_Upgrade_3,
                                           &gun->AnimationFrame_Upgrade_4, &gun->AnimationFrame_Upgrade_5,
                                           &gun->AnimationFrame_Upgrade_6};
    // The lists' numbers run one ahead of the stages: stage 1 fills AnimationFrame_Upgrade_2 and
    // stage 5 fills AnimationFrame_Upgrade_6. Stage 0 is the AnimationFrame set above.
    for (int stage = 1; stage <= 5; ++stage) *frames[stage - 1] = TowerSprites::BarrelFrames(stage);
    // The barrel mouths of each stage, as the barrel sprites lay them out.
    auto mouths = [&](int n, int stage, std::vector<Ref<GameObject>>& points) {
        float k = TowerPainter::StageScale(stage);
        for (int i = 0; i < n; ++i) {
            // Spreads the mouths evenly about the centre line, 0.17 apart before scaling. Four
            // barrels land at -0.255, -0.085, 0.085 and 0.255 times k, and a single one at 0. The
            // spacing has to agree with the barrel sprites, or shots would leave beside the
            // barrels.
            float x = (static_cast<float>(i) - (n - 1) / 2.f) * 0.17f * k;
            points.push_back(Parts::Child(*body, "FirePoint", {x, 1.22f * k}));
        }
    };
    mouths(1, 0, gun->FirePoints1);
    mouths(2, 1, gun->FirePoints2);
    mouths(3, 2, gun->FirePoints3);
    mouths(4, 3, gun->FirePoints4);
    Ref<ParticleSystem>* flashes[4] = {&gun->MuzzleEffect1, &gun->MuzzleEffect2, &gun->MuzzleEffect3, &gun->MuzzleEffect4};
    const char* names[4] = {"Muzzle1", "Muzzle2", "Muzzle3", "Muzzle4"};
    for (int i = 0; i < 4; ++i) *flashes[i] = MuzzleFlash(*body, names[i], {0, 1.25f});
    ParticleSystem* sparks = Parts::Effect(root, "Sparks", {}, "tower_spark", Muzzle);
    // Sparks already thrown stay where they are in the world when their emitter moves.
    sparks->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    sparks->main.startLifetime = MinMaxCurve(0.15f, 0.3f);
    sparks->main.startSpeed = MinMaxCurve(2, 4.5f);
    sparks->main.startSize = MinMaxCurve(0.18f, 0.3f);
    sparks->emission.rateOverTime = MinMaxCurve(30);
    sparks->shape.randomDirection = true;
    sparks->shape.radius = 0.15f;
    sparks->look.renderMode = ParticleSystem::RenderMode::Stretched;
    sparks->look.blendMode = BlendMode::Additive;
    sparks->SetSortingLayerName("AIR Enemy");
    gun->SparksEffect1 = sparks;
}

std::shared_ptr<Material>& BeamMaterial() {
    // One material is shared by every laser, so a change made to it shows on all beams. It is
    // created on first use and kept until the program ends.
    static std::shared_ptr<Material> material;
    if (!material) material = Material::Create("tower_laser_beam");
    return material;
}

void BuildLazer(GameObject& root) {
    auto* laser = root.AddComponent<Lazer>();
    GameObject* body = BuildBase(*laser, root, "TOWER_LAZER", "Sounds/SOUND_FIRE_LAZER");
    laser->WeaponType = WEAPON_TYPE::LAZER;
    laser->isRotateTower = true;
    laser->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA,
                                   SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR};
    // The fire point hangs from the body and turns with it, while the beam hangs from the root, so
    // the turret's rotation is not applied to it.
    laser->FirePoint = Parts::Child(*body, "FirePoint", {0, 1.12f});
    GameObject* beamObject = Parts::Child(root, "Beam");
    auto* line = beamObject->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = laser->lineTrace1Width;
    line->startColor = Color{1, 0.3f, 0.22f, 0.45f};
    line->endColor = Color{1, 0.45f, 0.3f, 0.3f};
    line->blendMode = BlendMode::Additive;
    line->SetSortingLayerName("AIR Enemy");
    line->sortingOrder = Beam;
    auto* band = Parts::Child(*beamObject, "Band")->AddComponent<MeshRenderer>();
    band->material = BeamMaterial();
    band->SetSortingLayerName("AIR Enemy");
    // The textured band is drawn over the soft line and the flares over both, all on the layer
    // named for air enemies.
    band->sortingOrder = Beam + 1;
    auto* beam = beamObject->AddComponent<PlasmaRenderer>();
    beam->lineRenderer = line;
    beam->beamMesh = band;
    beam->beamMaterial = BeamMaterial();
    beam->UVTime = 3;
    ParticleSystem* startFlare = Parts::Effect(root, "FlareStart", {}, "Engine/SoftDot", Beam + 2);
    ParticleSystem* endFlare = Parts::Effect(root, "FlareEnd", {}, "Engine/SoftDot", Beam + 2);
    for (ParticleSystem* flare : {startFlare, endFlare}) {
        flare->shape.enabled = false;
        flare->main.startLifetime = MinMaxCurve(0.12f);
        flare->main.startSpeed = MinMaxCurve(0);
        flare->main.startSize = MinMaxCurve(0.5f, 0.8f);
        flare->main.startColor = MinMaxGradient(Color{1, 0.4f, 0.3f, 0.9f});
        flare->emission.rateOverTime = MinMaxCurve(30);
        flare->look.blendMode = BlendMode::Additive;
        flare->SetSortingLayerName("AIR Enemy");
    }
    beam->startFlareEffect = startFlare;
    beam->endFlareEffect = endFlare;
    // The laser and its PlasmaRenderer hold the same line, so a width or colour set through one
    // shows in the other.
    laser->lineTrace1 = line;
    laser->lazerEffect1 = beam;
}

void BuildCommandPost(GameObject& root) {
    auto* post = root.AddComponent<CommandPost>();
    BuildBase(*post, root, "TOWER_COMMAND_POST", nullptr);
    // Has to follow the shared base, which sets this reference. The plate itself stays in the
    // model and is still reachable through spriteMount; only the object reference is cleared.
    post->gMount = nullptr;
    post->isRotateTower = false;
}

void BuildCircle(GameObject& root) {
    auto* line = root.AddComponent<LineRenderer>();
    line->loop = true;
    // Points are taken relative to the object, so the circle moves with it, and the loop joins the
    // last point to the first.
    line->useWorldSpace = false;
    line->sortingOrder = Circles;
}

void BuildCanvas(GameObject& root) {
    auto* canvas = root.AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    // Reuses a RectTransform the root already has and adds one only when there is none.
    RectTransform* rootRect = RectTransform::Of(root);
    if (!rootRect) rootRect = root.AddComponent<RectTransform>();
    rootRect->sizeDelta = {4, 4};
    auto* record = root.AddComponent<CanvasTower>();
    auto rect = [&](const char* name, Vec2 at, Vec2 size) {
        GameObject* o = GameObject::Create(name, &root.transform());
        auto* r = o->AddComponent<RectTransform>();
        r->anchoredPosition = at;
        r->sizeDelta = size;
        return r;
    };
    // Builds a ring that fills clockwise from the top and hands its transform and image back
    // through the two references, which are fields of the canvas record.
    auto ring = [&](const char* name, const char* sprite, float side, Ref<RectTransform>& where, Ref<UiImage>& image) {
        RectTransform* r = rect(name, {}, {side, side});
        auto* img = r->gameObject()->AddComponent<UiImage>();
        img->sprite = sprite;
        img->type = UiImage::Type::Filled;
        img->fillMethod = UiImage::FillMethod::Radial360;
        img->fillOrigin = UiImage::RadialTop;
        img->fillClockwise = true;
        // Rings and labels ignore taps, so they can't take one meant for the tap area beneath or
        // above them.
        img->raycastTarget = false;
        where = r;
        image = img;
    };
    ring("RingUpgrade", "tower_ring_upgrade", 3.25f, record->progressUpgradeTransform, record->progressUpgradeStatus);
    ring("RingHellFire", "tower_ring_hellfire", 2.9f, record->progressHellFireTransform, record->progressHellFireStatus);
    auto label = [&](const char* name, Vec2 at, float size) {
        auto* text = rect(name, at, {3.6f, 0.8f})->gameObject()->AddComponent<Text>();
        text->fontSize = size;
        text->bold = true;
        text->alignment = TextAnchor::MiddleCenter;
        text->wrap = false;
        text->color = Color::White();
        text->raycastTarget = false;
        return text;
    };
    record->labelUpgrade = label("LabelUpgrade", {0, 0}, 0.55f);
    record->labelDamageLog = label("LabelDamage", {0, -1.75f}, 0.4f);
    // As wide as the upgrade ring, 3.25 units. Its image is fully transparent, so it gives the tap
    // area a surface without showing anything.
    RectTransform* tap = rect("TapArea", {}, {3.25f, 3.25f});
    auto* area = tap->gameObject()->AddComponent<UiImage>();
    area->color = Color::Clear();
    record->buttonCollider = tap->gameObject()->AddComponent<ButtonCollider>();
}

void BuildSmoke(GameObject& root) {
    auto* smoke = root.AddComponent<ParticleSystem>();
    smoke->main.loop = false;
    smoke->main.duration = 0.5f;
    smoke->main.startLifetime = MinMaxCurve(0.8f, 1.4f);
    smoke->main.startSpeed = MinMaxCurve(0.4f, 1.4f);
    smoke->main.startSize = MinMaxCurve(0.8f, 1.5f);
    smoke->main.drag = 1.5f;
    // With a rate of 0 the burst is the only source of puffs, and as the effect doesn't loop they
    // appear once.
    smoke->emission.rateOverTime = MinMaxCurve(0);
    smoke->emission.bursts = {ParticleSystem::Burst{0, 14, 18, 1, 0.1f, 1}};
    smoke->shape.shapeType = ParticleSystem::ShapeType::Circle;
    smoke->shape.radius = 1.2f;
    smoke->colorOverLifetime.enabled = true;
    smoke->colorOverLifetime.color = MinMaxGradient(Color{1, 1, 1, 1}, Color{1, 1, 1, 0});
    smoke->look.spriteName = "tower_smoke";
    smoke->sortingOrder = Runes;
    // Longer than the longest puff life of 1.4 s, so the smoke has faded out before this time is
    // up.
    root.AddComponent<EffectLifetime>()->lifeTime = 2.5f;
}

}  // namespace

void RegisterTowerKinds() {
    TowerSprites::Register(Sprites::Library());
    // The names here must equal the kind strings inside the builders, which become the tower's
    // UnitName.
    Templates::Register("TOWER_MACHINE_GUN", BuildMachineGun);
    Templates::Register("TOWER_LAZER", BuildLazer);
    Templates::Register("TOWER_COMMAND_POST", BuildCommandPost);
    Templates::Register("RadarLineTower", BuildCircle);
    Templates::Register("CanvasTower", BuildCanvas);
    // AddModel stores this same name in each tower's EffectBuildingSmokeTemplate, so the two have
    // to change together.
    Templates::Register("EffectBuildingSmoke", BuildSmoke);
    RegisterLightningTower();
    RegisterEffectTemplates();
    RegisterFlameTowers();
    TowerDataCheck::SetKindValues("TOWER_MACHINE_GUN", {"Power", "ArmorDestructionForce"});
    TowerDataCheck::SetKindValues("TOWER_LAZER", {"Power", "ArmorDestructionForce"});
    RegisterShellTowers();
}
