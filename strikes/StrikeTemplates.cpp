/*
 * Builds the game objects of the strikes in code and files each builder under a template name.
 * RegisterStrikes is the entry: it registers the sprites and explosions, then hands Templates one
 * builder per strike, munition, item and bonus pick-up. A builder receives an empty root, adds the
 * component that drives it and hangs the children it needs below, storing them in the component's
 * fields. A strike and its munition meet only by name: WeaponTemplate holds the string the
 * munition's builder is registered under, so the two must stay equal.
 */
#include "strikes/StrikeTemplates.h"

#include "core/EngineDefine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "strikes/AirStrike.h"
#include "strikes/AirStrikeNapalm.h"
#include "strikes/BlackHoleStrike.h"
#include "strikes/MineStrike.h"
#include "strikes/PlayerAddCoins.h"
#include "strikes/StrikeExplosions.h"
#include "strikes/PlayerImprovementProperties.h"
#include "strikes/StrikeBonusClick.h"
#include "strikes/StrikeSprites.h"
#include "strikes/TowerImprovementProperties.h"
#include "strikes/WBomber.h"
#include "strikes/WBomberEmp.h"
#include "strikes/WBomberMine.h"
#include "strikes/WNapalm.h"
#include "strikes/WMissleNuclear.h"
#include "towers/EffectLifetime.h"
#include "towers/ShellSprites.h"
#include "towers/ShellTemplateParts.h"
#include "towers/TowerTemplateParts.h"

namespace {

using Parts = TowerTemplateParts;

// Drawing orders on the air layer: the marker under the munitions, the planes over them.
enum Order : int { Marker = 5, PlaneShadow = 40, Plane = 50 };

// What sets one air strike apart from another. A null plane selects the launcher model, and then
// planeScale and engineSound are not read at all; a null engineSound with a plane gives a silent
// plane. The munition is a template name, not a sprite.
struct AirStrikeLook {
    const char* plane;
    float planeScale;
    const char* munition;
    const char* engineSound;
};

// The aiming marker of the circle-aimed kinds: the circle (made at the first frame) and a
// pulsing particle ring.
void BuildMarker(GameObject& root, StrikeBase& strike) {
    GameObject* radar = Parts::Child(root, "RadarObject");
    strike.RadarObject = radar;
    // The ring hangs under the radar object, so it moves and hides with it unless a builder moves
    // it elsewhere, as BuildBlackHole does.
    ParticleSystem* ring = Parts::Effect(*radar, "RadarRing", {}, StrikeSprites::MarkerRing, Marker);
    ring->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    ring->main.loop = true;
    ring->main.duration = 1;
    ring->main.startLifetime = MinMaxCurve(1.2f);
    // With no start speed and no emission shape the particles stay where they are born, so the
    // pulse comes only from their size and colour over lifetime. At 1.5 a second and 1.2 seconds
    // each, about 1.8 are alive at a time, well under the cap of 4.
    ring->main.startSpeed = MinMaxCurve(0);
    ring->main.maxParticles = 4;
    ring->emission.rateOverTime = MinMaxCurve(1.5f);
    ring->shape.enabled = false;
    ring->main.startColor = MinMaxGradient(Color{1, 0.85f, 0.55f, 0.9f});
    ring->colorOverLifetime.enabled = true;
    ring->colorOverLifetime.color = MinMaxGradient(Color{1, 1, 1, 0.8f}, Color{1, 1, 1, 0});
    ring->sizeOverLifetime.enabled = true;
    ring->sizeOverLifetime.size = MinMaxCurve(0.6f, 1.f);
    // BuildBlackHole takes the first entry of this list as the ring, so the ring has to stay first
    // if more effects are added.
    strike.radarEffectTargets = {ring};
}

// Shared by the plane strikes and the artillery. Both branches set Model; only the plane branch
// sets ModelShadow and fills ArrayParticle, so code working on an AirStrike must accept a missing
// shadow and an empty trail list.
void BuildAirStrike(GameObject& root, const AirStrikeLook& look) {
    auto* strike = root.AddComponent<AirStrike>();
    strike->WeaponTemplate = look.munition;
    BuildMarker(root, *strike);
    // The plane, its shadow and its engine trails (world objects, not children: they fly).
    if (look.plane) {
        GameObject* model = Parts::Child(root, "Model");
        SpriteRenderer* body = Parts::SpritePart(*model, "Body", look.plane, Plane);
        body->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
        model->transform().SetLocalScale({look.planeScale, look.planeScale});
        GameObject* shadow = Parts::Child(root, "ModelShadow");
        // The shadow is the plane's own sprite in the shadow colour, at order 40 against the
        // plane's 50. It takes the same scale as the model so that the two outlines match.
        SpriteRenderer* shade = Parts::SpritePart(*shadow, "Body", look.plane, PlaneShadow, Parts::Shadow);
        shade->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
        shadow->transform().SetLocalScale({look.planeScale, look.planeScale});
        strike->Model = model;
        strike->ModelShadow = shadow;
        // One trail on each side of the plane. The sideways offset grows with the plane's scale:
        // at 1.2 the local offsets are -0.9 and 0.9, while the -0.5 towards the tail stays fixed.
        for (float x : {-0.75f, 0.75f}) {
            ParticleSystem* trail = ShellTemplateParts::Trail(*model, "Trail", {x * look.planeScale, -0.5f},
                                                              ShellSprites::SmokePuff(), 0.9f, 40, 0.3f,
                                                              Color{0.9f, 0.9f, 0.88f, 0.45f}, false);
            trail->main.playOnAwake = true;
            trail->main.duration = 1;
            strike->ArrayParticle.push_back(trail);
        }
        if (look.engineSound) Parts::Sound(*model, "SoundEngine", look.engineSound, false)->playOnAwake = true;
    } else {
        // No plane to show: the launcher picture stands in as the model, without shadow, trails or
        // engine sound.
        GameObject* model = Parts::Child(root, "Model");
        Parts::SpritePart(*model, "Body", StrikeSprites::Launcher, Plane)->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
        strike->Model = model;
    }
}

// WBomberEmp is handled through a WBomber pointer, so both bombs share one set-up and differ only
// in component, weapon type, sprite and explosion sound.
void BuildBomb(GameObject& root, bool emp) {
    WBomber* bomb = emp ? root.AddComponent<WBomberEmp>() : root.AddComponent<WBomber>();
    bomb->WeaponType = emp ? WEAPON_TYPE::EMP : WEAPON_TYPE::BOMBER;
    ShellTemplateParts::BuildShellBase(*bomb, root, emp ? StrikeSprites::EmpBomb : StrikeSprites::Bomb,
                                       "Sounds/SOUND_LAUNCH_BOMB",
                                       emp ? "Sounds/SOUND_EXPLOSION_EMP" : "Sounds/SOUND_EXPLOSION_HEAVY");
    // Dropped from high up: the shadow starts far from the bomb and closes in as it falls.
    bomb->OffsetShadow = 1.6f;
}

void BuildNuclearMissile(GameObject& root) {
    auto* missile = root.AddComponent<WMissleNuclear>();
    missile->WeaponType = WEAPON_TYPE::NUCLEAR;
    ShellTemplateParts::BuildShellBase(*missile, root, StrikeSprites::NuclearMissile, "Sounds/SOUND_LAUNCH_NUCLEAR",
                                       "Sounds/SOUND_EXPLOSION_NUCLEAR");
    missile->OffsetShadow = 1.4f;
    // Smoke and flame start at the same point, 0.9 below the centre, which is the tail because the
    // sprites are painted nose up. They go into separate fields instead of a list, so the missile
    // can handle each by itself.
    missile->particleSmoke = ShellTemplateParts::Trail(root, "Smoke", {0, -0.9f}, ShellSprites::SmokePuff(), 1.6f, 60,
                                                       0.45f, Color{0.9f, 0.9f, 0.88f, 0.75f}, false);
    missile->particleFlame = ShellTemplateParts::Trail(root, "Flame", {0, -0.9f}, ShellSprites::FlamePuff(), 0.12f, 80,
                                                       0.35f, Color{1, 0.8f, 0.4f, 1}, true);
}

// Marker and munition name only: unlike the air strikes, no model is built here.
void BuildMineStrike(GameObject& root) {
    auto* strike = root.AddComponent<MineStrike>();
    strike->WeaponTemplate = StrikeTemplates::Mine;
    BuildMarker(root, *strike);
}

// A mine: lies on the ground under the enemies, its shadow just beside it.
void BuildMine(GameObject& root) {
    auto* mine = root.AddComponent<WBomberMine>();
    mine->WeaponType = WEAPON_TYPE::BOMBER_MINE;
    ShellTemplateParts::BuildShellBase(*mine, root, StrikeSprites::Mine, "Sounds/SOUND_LAUNCH_BOMB",
                                       "Sounds/SOUND_EXPLOSION_HEAVY");
    // A mine makes no launch sound. The clearing has to come after BuildShellBase, which is handed
    // one.
    mine->soundLaunch.clear();
    mine->OffsetShadow = 0.08f;
    // Moves the mine and its shadow to the ground layer, under the units in the air. Either sprite
    // may be null and is then passed over.
    for (SpriteRenderer* sprite : {mine->spriteWeapon.Get(), mine->spriteWeaponShadow.Get()})
        if (sprite) sprite->SetSortingLayerName(EngineDefine::SORTING_LAYER_GROUND);
    // The tag is written out here and happens to equal the template name in StrikeTemplates::Mine;
    // renaming one does not rename the other.
    root.SetTag("WeaponMine");
}

// The napalm run: the bomber, an arrow marker and the napalm patches it lays.
void BuildNapalmRun(GameObject& root) {
    auto* run = root.AddComponent<AirStrikeNapalm>();
    // Aimed with an arrow, not a circle.
    run->RadarLineTowerTemplate.clear();
    run->WeaponTemplate = StrikeTemplates::Napalm;
    // BuildMarker is not used here, since it would add the particle ring; the radar object carries
    // the arrow alone.
    GameObject* radar = Parts::Child(root, "RadarObject");
    run->RadarObject = radar;
    SpriteRenderer* arrow = Parts::SpritePart(*radar, "Arrow", StrikeSprites::Arrow, Marker);
    arrow->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    run->spriteArrow = arrow;
    GameObject* model = Parts::Child(root, "Model");
    Parts::SpritePart(*model, "Body", StrikeSprites::Bomber, Plane)->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    GameObject* shadow = Parts::Child(root, "ModelShadow");
    Parts::SpritePart(*shadow, "Body", StrikeSprites::Bomber, PlaneShadow, Parts::Shadow)
        ->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    // The model keeps its natural scale and gets no trails, so ArrayParticle is not filled for
    // this strike.
    run->Model = model;
    run->ModelShadow = shadow;
    Parts::Sound(*model, "SoundEngine", "Sounds/SOUND_AIRCRAFT_FLYBY", false)->playOnAwake = true;
}

// The black hole: the aiming circle with its pulsing ring (left on the target through the launch),
// the swirl with the stream it pulls in, and its two sound sources.
void BuildBlackHole(GameObject& root) {
    auto* hole = root.AddComponent<BlackHoleStrike>();
    BuildMarker(root, *hole);
    // Moves the ring from the radar object to the root, so that hiding the radar object no longer
    // hides the ring. This must follow BuildMarker, which fills the list; an empty list or a dead
    // reference skips the move.
    if (ParticleSystem* ring = hole->radarEffectTargets.empty() ? nullptr : hole->radarEffectTargets[0].Get())
        ring->gameObject()->transform().SetParent(&root.transform(), false);
    GameObject* vortex = Parts::Child(root, "Vortex");
    vortex->transform().SetLocalScale({1.4f, 1.4f});
    // Order 4, one below the marker ring at 5; the pulled-in stream at 3 lies under both.
    Parts::SpritePart(*vortex, "Swirl", StrikeSprites::BlackHole, Marker - 1)->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    ParticleSystem* pull = Parts::Effect(*vortex, "Pull", {}, "Engine/SoftDot", Marker - 2);
    pull->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    pull->main.loop = true;
    pull->main.duration = 1;
    // The stream does not start by itself; something has to play it.
    pull->main.playOnAwake = false;
    pull->main.startLifetime = MinMaxCurve(0.9f, 1.1f);
    // The negative speed sends the particles from the rim towards the centre. With a radius of 2.5
    // they cover between 1.89 (2.1 for 0.9 seconds) and 2.75 (2.5 for 1.1 seconds), so they die
    // around the middle. Change speed, lifetime and radius together, or the stream stops short or
    // shoots out the other side.
    pull->main.startSpeed = MinMaxCurve(-2.5f, -2.1f);
    pull->main.startSize = MinMaxCurve(0.12f, 0.22f);
    // At 70 a second and 1.1 seconds at the longest, about 77 particles live at once, so the cap
    // does not thin the stream.
    pull->main.maxParticles = 120;
    pull->emission.rateOverTime = MinMaxCurve(70);
    pull->shape.enabled = true;
    pull->shape.shapeType = ParticleSystem::ShapeType::Circle;
    pull->shape.radius = 2.5f;
    // Zero thickness lets particles start only on the rim; a filled circle would also start some
    // near the centre, with no way left to travel.
    pull->shape.radiusThickness = 0;
    pull->main.startColor = MinMaxGradient(Color{0.6f, 0.3f, 1, 0.9f});
    pull->colorOverLifetime.enabled = true;
    pull->colorOverLifetime.color = MinMaxGradient(Color{1, 1, 1, 0}, Color{1, 1, 1, 1});
    pull->look.renderMode = ParticleSystem::RenderMode::Stretched;
    pull->look.lengthScale = 1;
    pull->look.velocityScale = 0.15f;
    hole->Vortex = vortex;
    // Two sources, so that the two sounds can overlap without one cutting off the other.
    hole->AudioSourceFx1 = Parts::Sound(root, "SoundFx1");
    hole->AudioSourceFx2 = Parts::Sound(root, "SoundFx2");
    hole->soundFxList1 = {"Sounds/SOUND_BLACKHOLE_1"};
    hole->soundFxList2 = {"Sounds/SOUND_BLACKHOLE_2"};
}

// The tower improvement item: only its circle, over the towers it takes.
void BuildTowerItem(GameObject& root) {
    // Serves both tower kinds. What the item does is decided later by the keys in its current
    // values: SetUpgrade or EnableHellFire.
    auto* item = root.AddComponent<TowerImprovementProperties>();
    item->RadarObject = Parts::Child(root, "RadarObject");
}

// A napalm patch: a burning pool of flames on the ground.
void BuildNapalm(GameObject& root) {
    auto* napalm = root.AddComponent<WNapalm>();
    napalm->WeaponType = WEAPON_TYPE::FLAME;
    napalm->_UnitType = UNIT_TYPE::WEAPON;
    GameObject* fire = Parts::Child(root, "Fire");
    ParticleSystem* flames = ShellTemplateParts::Trail(*fire, "Flames", {}, ShellSprites::FlamePuff(), 0.7f, 60, 0.9f,
                                                       Color{1, 0.6f, 0.2f, 0.9f}, true);
    flames->SetSortingLayerName(EngineDefine::SORTING_LAYER_GROUND);
    flames->main.playOnAwake = true;
    flames->shape.enabled = true;
    // Points at the particle system's own object, not at its parent Fire.
    napalm->NapalmObject = flames->gameObject();
}

// A bare sprite with no script, so whoever creates it must also remove it. The far negative order
// puts it beneath ground sprites of ordinary order.
void BuildFrost(GameObject& root) {
    auto* frost = root.AddComponent<SpriteRenderer>();
    frost->SetSprite(StrikeSprites::Frost);
    frost->SetSortingLayerName(EngineDefine::SORTING_LAYER_GROUND);
    frost->sortingOrder = -1999998000;
}

// A pick-up: its crate on the map and a tap area on a small world canvas.
void BuildBonus(GameObject& root, const std::string& kind) {
    Parts::SpritePart(root, "Crate", StrikeSprites::Bonus, Plane)->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    GameObject* canvasObject = Parts::Child(root, "Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    auto* rect = canvasObject->AddComponent<RectTransform>();
    rect->sizeDelta = {1.4f, 1.4f};
    GameObject* tap = GameObject::Create("TapArea", &canvasObject->transform());
    tap->AddComponent<RectTransform>()->sizeDelta = {1.4f, 1.4f};
    // Fully transparent: the player sees the crate, while the image gives the tap area its
    // surface.
    tap->AddComponent<UiImage>()->color = Color::Clear();
    // The kind travels with the pick-up, so the click handler knows which strike was collected.
    tap->AddComponent<StrikeBonusClick>()->StrikeName = kind;
}

}  // namespace

namespace StrikeTemplates {

// Made at the first call and kept for the whole run, so the reference stays valid. A kind added
// here gets a button and a bonus template from RegisterStrikes, but its strike template needs a
// Register call of its own.
const std::vector<std::string>& AimedKinds() {
    static const std::vector<std::string> kinds = {"STRIKE_AIRSTRIKE", "STRIKE_EMP", "STRIKE_NUCLEAR",
                                                   "STRIKE_ARTILLERY", "STRIKE_MINEFIELD", "STRIKE_NAPALM",
                                                   "STRIKE_BLACKHOLE", "STRIKE_TOWER_UPGRADE",
                                                   "STRIKE_TOWER_HELLFIRE"};
    return kinds;
}

// RegisterStrikes does not read this list but names the item kinds itself, so a new item must be
// added in both places.
const std::vector<std::string>& ItemKinds() {
    static const std::vector<std::string> kinds = {"STRIKE_PLAYER_HEALTH", "STRIKE_PLAYER_HEALTH_ADS",
                                                   "STRIKE_PLAYER_MONEY", "STRIKE_PLAYER_MONEY_ADS",
                                                   "STRIKE_PLAYER_COINS"};
    return kinds;
}

// For example STRIKE_EMP gives StrikeBonus_STRIKE_EMP. Registration and lookup must both go
// through here to agree.
std::string BonusTemplate(const std::string& kind) {
    return "StrikeBonus_" + kind;
}

}  // namespace StrikeTemplates

// Only stores builders: the objects are made later, when a template is asked for by name.
void RegisterStrikes() {
    StrikeSprites::Register(Sprites::Library());
    StrikeExplosions::Register();
    ShellSprites::Register(Sprites::Library());
    for (const std::string& kind : StrikeTemplates::AimedKinds()) StrikeSprites::RegisterButton(Sprites::Library(), kind);
    Templates::Register("STRIKE_AIRSTRIKE", [](GameObject& root) {
        BuildAirStrike(root, {StrikeSprites::Bomber, 1, StrikeTemplates::Bomber, "Sounds/SOUND_AIRCRAFT_FLYBY"});
    });
    Templates::Register("STRIKE_EMP", [](GameObject& root) {
        BuildAirStrike(root, {StrikeSprites::Bomber, 0.9f, StrikeTemplates::BomberEmp, "Sounds/SOUND_AIRCRAFT_FLYBY"});
    });
    Templates::Register("STRIKE_NUCLEAR", [](GameObject& root) {
        BuildAirStrike(root, {StrikeSprites::Carrier, 1.2f, StrikeTemplates::MissleNuclear, "Sounds/SOUND_AIR_RAID"});
    });
    // A battery that stays off the map and fires mortar shells at the target.
    Templates::Register("STRIKE_ARTILLERY",
                        [](GameObject& root) { BuildAirStrike(root, {nullptr, 1, "WeaponMortal", nullptr}); });
    // The lambdas supply the emp flag, since a builder is given nothing but the root.
    Templates::Register(StrikeTemplates::Bomber, [](GameObject& root) { BuildBomb(root, false); });
    Templates::Register(StrikeTemplates::BomberEmp, [](GameObject& root) { BuildBomb(root, true); });
    Templates::Register(StrikeTemplates::MissleNuclear, BuildNuclearMissile);
    Templates::Register(StrikeTemplates::EmpFrost, BuildFrost);
    Templates::Register("STRIKE_MINEFIELD", BuildMineStrike);
    Templates::Register(StrikeTemplates::Mine, BuildMine);
    Templates::Register("STRIKE_NAPALM", BuildNapalmRun);
    Templates::Register(StrikeTemplates::Napalm, BuildNapalm);
    Templates::Register("STRIKE_BLACKHOLE", BuildBlackHole);
    for (const char* kind : {"STRIKE_TOWER_UPGRADE", "STRIKE_TOWER_HELLFIRE"}) Templates::Register(kind, BuildTowerItem);
    for (const char* kind : {"STRIKE_PLAYER_HEALTH", "STRIKE_PLAYER_HEALTH_ADS", "STRIKE_PLAYER_MONEY",
                                    "STRIKE_PLAYER_MONEY_ADS"})
        Templates::Register(kind, [](GameObject& root) { root.AddComponent<PlayerImprovementProperties>(); });
    Templates::Register("STRIKE_PLAYER_COINS", [](GameObject& root) { root.AddComponent<PlayerAddCoins>(); });
    // The kind is captured by value because the builder runs long after this loop has ended.
    for (const std::string& kind : StrikeTemplates::AimedKinds())
        Templates::Register(StrikeTemplates::BonusTemplate(kind), [kind](GameObject& root) { BuildBonus(root, kind); });
}
