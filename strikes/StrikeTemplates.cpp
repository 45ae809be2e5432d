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
#include "strikes/PlayerAddCoins.h"
#include "strikes/StrikeExplosions.h"
#include "strikes/PlayerImprovementProperties.h"
#include "strikes/StrikeBonusClick.h"
#include "strikes/StrikeSprites.h"
#include "strikes/WBomber.h"
#include "strikes/WBomberEmp.h"
#include "strikes/WMissleNuclear.h"
#include "towers/EffectLifetime.h"
#include "towers/ShellSprites.h"
#include "towers/ShellTemplateParts.h"
#include "towers/TowerTemplateParts.h"

namespace {

using Parts = TowerTemplateParts;

// Drawing orders on the air layer: the marker under the munitions, the planes over them.
enum Order : int { Marker = 5, PlaneShadow = 40, Plane = 50 };

struct AirStrikeLook {
    const char* plane;
    float planeScale;
    const char* munition;
    const char* engineSound;
};

void BuildAirStrike(GameObject& root, const AirStrikeLook& look) {
    auto* strike = root.AddComponent<AirStrike>();
    strike->WeaponTemplate = look.munition;
    // The marker: the circle (made at the first frame) and a pulsing particle ring.
    GameObject* radar = Parts::Child(root, "RadarObject");
    strike->RadarObject = radar;
    ParticleSystem* ring = Parts::Effect(*radar, "RadarRing", {}, StrikeSprites::MarkerRing, Marker);
    ring->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
    ring->main.loop = true;
    ring->main.duration = 1;
    ring->main.startLifetime = MinMaxCurve(1.2f);
    ring->main.startSpeed = MinMaxCurve(0);
    ring->main.maxParticles = 4;
    ring->emission.rateOverTime = MinMaxCurve(1.5f);
    ring->shape.enabled = false;
    ring->main.startColor = MinMaxGradient(Color{1, 0.85f, 0.55f, 0.9f});
    ring->colorOverLifetime.enabled = true;
    ring->colorOverLifetime.color = MinMaxGradient(Color{1, 1, 1, 0.8f}, Color{1, 1, 1, 0});
    ring->sizeOverLifetime.enabled = true;
    ring->sizeOverLifetime.size = MinMaxCurve(0.6f, 1.f);
    strike->radarEffectTargets = {ring};
    // The plane, its shadow and its engine trails (world objects, not children: they fly).
    if (look.plane) {
        GameObject* model = Parts::Child(root, "Model");
        SpriteRenderer* body = Parts::SpritePart(*model, "Body", look.plane, Plane);
        body->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
        model->transform().SetLocalScale({look.planeScale, look.planeScale});
        GameObject* shadow = Parts::Child(root, "ModelShadow");
        SpriteRenderer* shade = Parts::SpritePart(*shadow, "Body", look.plane, PlaneShadow, Parts::Shadow);
        shade->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
        shadow->transform().SetLocalScale({look.planeScale, look.planeScale});
        strike->Model = model;
        strike->ModelShadow = shadow;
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
        GameObject* model = Parts::Child(root, "Model");
        Parts::SpritePart(*model, "Body", StrikeSprites::Launcher, Plane)->SetSortingLayerName(EngineDefine::SORTING_LAYER_AIR);
        strike->Model = model;
    }
}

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
    missile->particleSmoke = ShellTemplateParts::Trail(root, "Smoke", {0, -0.9f}, ShellSprites::SmokePuff(), 1.6f, 60,
                                                       0.45f, Color{0.9f, 0.9f, 0.88f, 0.75f}, false);
    missile->particleFlame = ShellTemplateParts::Trail(root, "Flame", {0, -0.9f}, ShellSprites::FlamePuff(), 0.12f, 80,
                                                       0.35f, Color{1, 0.8f, 0.4f, 1}, true);
}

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
    tap->AddComponent<UiImage>()->color = Color::Clear();
    tap->AddComponent<StrikeBonusClick>()->StrikeName = kind;
}

}  // namespace

namespace StrikeTemplates {

const std::vector<std::string>& AimedKinds() {
    static const std::vector<std::string> kinds = {"STRIKE_AIRSTRIKE", "STRIKE_EMP", "STRIKE_NUCLEAR",
                                                   "STRIKE_ARTILLERY"};
    return kinds;
}

const std::vector<std::string>& ItemKinds() {
    static const std::vector<std::string> kinds = {"STRIKE_PLAYER_HEALTH", "STRIKE_PLAYER_HEALTH_ADS",
                                                   "STRIKE_PLAYER_MONEY", "STRIKE_PLAYER_MONEY_ADS",
                                                   "STRIKE_PLAYER_COINS"};
    return kinds;
}

std::string BonusTemplate(const std::string& kind) {
    return "StrikeBonus_" + kind;
}

}  // namespace StrikeTemplates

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
    Templates::Register(StrikeTemplates::Bomber, [](GameObject& root) { BuildBomb(root, false); });
    Templates::Register(StrikeTemplates::BomberEmp, [](GameObject& root) { BuildBomb(root, true); });
    Templates::Register(StrikeTemplates::MissleNuclear, BuildNuclearMissile);
    Templates::Register(StrikeTemplates::EmpFrost, BuildFrost);
    for (const char* kind : {"STRIKE_PLAYER_HEALTH", "STRIKE_PLAYER_HEALTH_ADS", "STRIKE_PLAYER_MONEY",
                                    "STRIKE_PLAYER_MONEY_ADS"})
        Templates::Register(kind, [](GameObject& root) { root.AddComponent<PlayerImprovementProperties>(); });
    Templates::Register("STRIKE_PLAYER_COINS", [](GameObject& root) { root.AddComponent<PlayerAddCoins>(); });
    for (const std::string& kind : StrikeTemplates::AimedKinds())
        Templates::Register(StrikeTemplates::BonusTemplate(kind), [kind](GameObject& root) { BuildBonus(root, kind); });
}
