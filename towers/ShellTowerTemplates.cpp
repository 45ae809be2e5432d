/*
 * Builds the three shell-launching towers and their shells as templates and registers them by
 * name. A tower builder adds its Tower component, lets BuildBase make the common parts, then sets
 * what the tower may aim at and hangs its launch points on the body. A shell builder adds its
 * Weapon component, has ShellTemplateParts make the sprites and sounds, then sets the shadow's
 * distance and the trails. The two meet through the template names: Tornado asks for
 * "WeaponTornado", the name registered here. The builders are handed over as functions, and
 * RegisterShellTowers calls none of them itself.
 */
#include "towers/ShellTowerTemplates.h"

#include "core/EngineDefine.h"
#include "core/TowerDataCheck.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Animator.h"
#include "towers/Howitzer.h"
#include "towers/RocketLauncher.h"
#include "towers/ShellSprites.h"
#include "towers/ShellTemplateParts.h"
#include "towers/Tornado.h"
#include "towers/TowerPainter.h"
#include "towers/TowerSprites.h"
#include "towers/TowerTemplateParts.h"
#include "towers/WMissile.h"
#include "towers/WMortal.h"
#include "towers/WTornado.h"

namespace {

using Parts = TowerTemplateParts;

// Drawing order of the shell towers' muzzle smoke (as the other kinds draw theirs) and of the
// shells above the enemies.
enum Order : int { Muzzle = 15 };

// The size growth of each stage, as the body sprites are painted.
constexpr auto StageScale = TowerPainter::StageScale;

// The parts every kind has. The shell towers make no firing sound of their own: their shells
// sound at launch.
GameObject* BuildBase(Tower& tower, GameObject& root, const std::string& kind) {
    return Parts::BuildBase(tower, root, kind, TowerSprites::BodyList(kind), nullptr, false);
}

// The rocket tubes of a stage's body, front row first, as the body sprite lays them out.
void RocketTubes(GameObject& body, int stage, int columns, std::vector<Ref<GameObject>>& points) {
    float k = StageScale(stage);
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < columns; ++c) {
            // The columns are centred on the body: two stand at -0.17 and 0.17, three at -0.34, 0
            // and 0.34, all times the stage's scale.
            float x = (static_cast<float>(c) - (columns - 1) / 2.f) * 0.34f * k;
            // Row 0 lies at 0.3 and row 1 at -0.08 before scaling, so the front row is pushed
            // first and its points come first in the list.
            float y = (0.3f - static_cast<float>(row) * 0.38f) * k;
            points.push_back(Parts::Child(body, "FirePoint", {x, y}));
        }
}

void BuildRocketLauncher(GameObject& root) {
    auto* tower = root.AddComponent<RocketLauncher>();
    GameObject* body = BuildBase(*tower, root, "TOWER_ROCKET_LAUNCHER");
    tower->WeaponType = WEAPON_TYPE::MISSLE;
    tower->isRotateTower = true;
    // Rockets turn to aircraft first.
    tower->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND,
                                   SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA};
    tower->WeaponSpriteUpgrade = ShellSprites::MissileList();
    // All three sets hang on the one body side by side, four, four and six points, placed for the
    // scale of stages 0, 2 and 3.
    RocketTubes(*body, 0, 2, tower->FirePoints1);
    RocketTubes(*body, 2, 2, tower->FirePoints2);
    RocketTubes(*body, 3, 3, tower->FirePoints3);
}

void BuildHowitzer(GameObject& root) {
    auto* tower = root.AddComponent<Howitzer>();
    GameObject* body = BuildBase(*tower, root, "TOWER_HOWITZER");
    tower->WeaponType = WEAPON_TYPE::MORTAL;
    tower->isRotateTower = true;
    // Mortar blasts reach ground and sea units only.
    tower->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA};
    tower->FirePoint = Parts::Child(*body, "FirePoint", {0, 1.55f});
    ParticleSystem* muzzle = Parts::Effect(*body, "Muzzle", {0, 1.6f}, ShellSprites::SmokePuff(), Muzzle);
    muzzle->main.loop = false;
    muzzle->main.duration = 0.2f;
    muzzle->main.startLifetime = MinMaxCurve(0.3f, 0.6f);
    muzzle->main.startSpeed = MinMaxCurve(0.5f, 1.6f);
    muzzle->main.startSize = MinMaxCurve(0.4f, 0.8f);
    muzzle->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // With no steady rate, the smoke comes from the burst alone, once for a play of the effect.
    muzzle->emission.rateOverTime = MinMaxCurve(0);
    muzzle->emission.bursts = {ParticleSystem::Burst{0, 8, 12, 1, 0.1f, 1}};
    muzzle->shape.shapeType = ParticleSystem::ShapeType::Cone;
    muzzle->shape.angle = 35;
    muzzle->shape.radius = 0.1f;
    muzzle->colorOverLifetime.enabled = true;
    muzzle->colorOverLifetime.color = MinMaxGradient(Color{1, 0.9f, 0.7f, 1}, Color{0.5f, 0.5f, 0.5f, 0});
    tower->MuzzleEffect1 = muzzle;
    // Each shot kicks the barrel back: the body shrinks a little and springs back.
    Animator& animator = *tower->TowerAnimator;
    // The animator comes from BuildBase, so that call has to stand first.
    animator.AddTrigger("tTowerFire");
    auto& recoil = animator.AddLayer("Recoil");
    const std::string bodyPath = "Tower/" + body->name();
    AnimatorState idle;
    idle.name = "Idle";
    animator.AddState(recoil, idle);
    AnimatorState fire;
    fire.name = "Fire";
    fire.tracks = {AnimationTrack::Scale(bodyPath, {0.9f, 0.9f}, 0.05f, Ease::OutQuad),
                   AnimationTrack::Scale(bodyPath, {1, 1}, 0.2f, Ease::OutQuad).From(0.9f, 0.9f)};
    // The spring back waits for the shrink to end: 0.05 seconds down to 0.9, then 0.2 back to 1,
    // 0.25 in all.
    fire.tracks[1].start = 0.05f;
    animator.AddState(recoil, fire);
    animator.AddTransition(recoil, {"", "Fire", {{AnimatorCondition::Mode::Trigger, "tTowerFire"}}});
    AnimatorTransition back{"Fire", "Idle", {}};
    back.hasExitTime = true;
    // No condition leads back to Idle, so the exit time does it, once Fire has run to its end.
    back.exitTime = 1;
    animator.AddTransition(recoil, back);
}

// The three hatches of the tornado tower's body at a stage.
void TornadoHatches(GameObject& body, int stage, std::vector<Ref<GameObject>>& points) {
    float k = StageScale(stage);
    for (int i = 0; i < 3; ++i) {
        // The hatches stand 120 degrees apart, starting straight up: 90, 210 and 330 degrees, so
        // the first lies at (0, 0.45) times the scale.
        float a = (static_cast<float>(i) / 3 * 360 + 90) * Mathf::Deg2Rad;
        points.push_back(Parts::Child(body, "FirePoint", {std::cos(a) * 0.45f * k, std::sin(a) * 0.45f * k}));
    }
}

void BuildTornado(GameObject& root) {
    auto* tower = root.AddComponent<Tornado>();
    GameObject* body = BuildBase(*tower, root, "TOWER_TORNADO");
    tower->WeaponType = WEAPON_TYPE::TORNADO;
    // The tower's row can still turn this on: Tower::InitBefore sets it when the row's
    // isRotateTower is 1, but does not clear it.
    tower->isRotateTower = false;
    tower->SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA};
    tower->WeaponSpriteUpgrade = ShellSprites::TornadoList();
    // Tornado::StageFirePoints takes the first set at stage 0 and below and the second, placed at
    // the scale of stage 3, from stage 1 on.
    TornadoHatches(*body, 0, tower->FirePoints1);
    TornadoHatches(*body, 3, tower->FirePoints2);
}

// ---- the shells ----

void BuildMissile(GameObject& root) {
    auto* shell = root.AddComponent<WMissile>();
    shell->WeaponType = WEAPON_TYPE::MISSLE;
    ShellTemplateParts::BuildShellBase(*shell, root, ShellSprites::Missile(0), "Sounds/SOUND_LAUNCH_MISSLE", "Sounds/SOUND_EXPLOSION_SMALL");
    shell->OffsetShadow = 0.4f;
    // Smoke lives 0.7 seconds and streams out behind, while the flame's 0.08 seconds keep it close
    // to the tail. Both start at -0.45, as the sprite points up.
    shell->particleSmoke =
        ShellTemplateParts::Trail(root, "Smoke", {0, -0.45f}, ShellSprites::SmokePuff(), 0.7f, 45, 0.28f, Color{0.85f, 0.85f, 0.82f, 0.7f}, false);
    shell->particleFlame =
        ShellTemplateParts::Trail(root, "Flame", {0, -0.45f}, ShellSprites::FlamePuff(), 0.08f, 60, 0.22f, Color{1, 0.8f, 0.4f, 1}, true);
}

void BuildMortal(GameObject& root) {
    auto* shell = root.AddComponent<WMortal>();
    shell->WeaponType = WEAPON_TYPE::MORTAL;
    ShellTemplateParts::BuildShellBase(*shell, root, ShellSprites::MortarShell(), "Sounds/SOUND_LAUNCH_MORTAL", "Sounds/SOUND_EXPLOSION_MEDIUM");
    // The shell flies high: its shadow falls far from it.
    shell->OffsetShadow = 1.2f;
    shell->particleSmoke =
        ShellTemplateParts::Trail(root, "Smoke", {0, -0.3f}, ShellSprites::SmokePuff(), 0.4f, 18, 0.2f, Color{0.8f, 0.78f, 0.74f, 0.45f}, false);
}

void BuildTornadoShell(GameObject& root) {
    auto* shell = root.AddComponent<WTornado>();
    shell->WeaponType = WEAPON_TYPE::TORNADO;
    // The stage 0 sprite is just the starting look, since Tornado::TowerFire sets the stage's own
    // sprite at launch.
    ShellTemplateParts::BuildShellBase(*shell, root, ShellSprites::TornadoShell(0), "Sounds/SOUND_LAUNCH_TORNADO",
                   "Sounds/SOUND_EXPLOSION_TORNADO");
    shell->OffsetShadow = 0.8f;
    // The dust comes from the middle of the funnel, not from a tail; about 27 puffs are alive at
    // once.
    shell->particleSmoke =
        ShellTemplateParts::Trail(root, "Dust", {}, ShellSprites::SmokePuff(), 0.9f, 30, 0.5f, Color{0.72f, 0.66f, 0.55f, 0.5f}, false);
}

}  // namespace

void RegisterShellTowers() {
    ShellSprites::Register(Sprites::Library());
    Templates::Register("TOWER_ROCKET_LAUNCHER", BuildRocketLauncher);
    Templates::Register("TOWER_HOWITZER", BuildHowitzer);
    Templates::Register("TOWER_TORNADO", BuildTornado);
    Templates::Register("WeaponMissle", BuildMissile);
    Templates::Register("WeaponMortal", BuildMortal);
    Templates::Register("WeaponTornado", BuildTornadoShell);
    // These are the names the kind's own code looks up, and Tower::CurrentValue throws when one is
    // missing from the row.
    TowerDataCheck::SetKindValues("TOWER_ROCKET_LAUNCHER",
                                  {"FireReloadVolley", "Power", "WeaponVelosity", "ArmorDestructionForce"});
    TowerDataCheck::SetKindValues("TOWER_HOWITZER", {"Power", "WeaponVelosity"});
    TowerDataCheck::SetKindValues("TOWER_TORNADO", {"FireReloadVolley", "CountShots", "Power", "HomingMissiles",
                                                    "WeaponVelosity"});
}
