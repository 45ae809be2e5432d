/*
 * Fires one homing missile per TowerFire call, in volleys counted by countShots. EndUpgrade writes
 * the volley's size into the current-value table, from which ShellLaunch refills the count once it
 * reaches 0. Each shot then takes its side offset, launch point and missile, sets the missile up,
 * and calls Main last. Upgrades and hell fire zero the count, so the next shot starts a full
 * volley with the values then in force.
 */
#include "towers/RocketLauncher.h"

#include <algorithm>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/scene/SpriteRenderer.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/ShellLaunch.h"
#include "towers/WMissile.h"

void RocketLauncher::Init() {
    InitBefore();
}

void RocketLauncher::BeginUpgrade() {
    countShots = 0;
}

void RocketLauncher::EndUpgrade() {
    // The volley grows with the stage, whatever the table says.
    Dictionary_CurrentValue["CountShots"] = UpgradeStage <= 0 ? 2.f : UpgradeStage == 1 ? 4.f : 6.f;
}

void RocketLauncher::StartHellFire() {
    countShots = 0;
    // Clears the wait set at the normal rate, so the faster one applies from the start.
    reloadCount = 0;
    // The normal times are kept before being divided, and EndHellFire writes them back. Starts and
    // ends must alternate: a second start in a row would save the shortened time (2 s becomes 0.4
    // s, then 0.08 s), and an end without a start would write the initial zeros.
    FireReload__SAVE = CurrentValue("FireReload");
    FireReloadVolley__SAVE = CurrentValue("FireReloadVolley");
    Dictionary_CurrentValue["FireReload"] = FireReload__SAVE / 5;
    Dictionary_CurrentValue["FireReloadVolley"] = FireReloadVolley__SAVE / 5;
}

void RocketLauncher::EndHellFire() {
    Dictionary_CurrentValue["FireReload"] = FireReload__SAVE;
    Dictionary_CurrentValue["FireReloadVolley"] = FireReloadVolley__SAVE;
}

const std::vector<Ref<GameObject>>& RocketLauncher::StageFirePoints() const {
    if (UpgradeStage <= 1) return FirePoints1;
    if (UpgradeStage == 2) return FirePoints2;
    return FirePoints3;
}

WMissile* RocketLauncher::lastMissile() const {
    return lastMissile_.Get();
}

void RocketLauncher::TowerFire() {
    UnitEnemy* target = TargetUnitEnemy.Get();
    // Leaves before any counter moves, so a volley interrupted by the loss of its target keeps its
    // remaining shots.
    if (!target) return;
    EngineLevel* level = engineLevel.Get();
    if (!level) return;
    // 1. to 3.
    ShellLaunch::PaceVolley(*this, countShots);
    // The counter and offset belong to the tower and are not reset between volleys, so the pairing
    // of sides runs on from one volley to the next.
    int c = ShellLaunch::NextOffset(countAllMissle, offsetMissleVector, {-1, 0});
    Vec2 at = ShellLaunch::NextLaunchPoint(StageFirePoints(), indexFirePoint, VirtualPosition);
    float heading = AimAngle(at, target->VirtualPosition);
    // 4.1 a pooled missile, else a new one
    const std::string& name =
        DataManager::ULTRA_HD_EXPLOSION && !WeaponTemplateUltraHD.empty() ? WeaponTemplateUltraHD : WeaponTemplate;
    auto* missile = dynamic_cast<WMissile*>(ShellLaunch::TakeOrCreate(level->WeaponMisslePool, name, at, heading));
    if (!missile) return;
    lastMissile_ = missile;
    // 4.2
    if (SpriteRenderer* sprite = missile->spriteWeapon.Get()) {
        std::string look = ShellLaunch::StageSprite(WeaponSpriteUpgrade, UpgradeStage);
        if (!look.empty()) sprite->SetSprite(look);
    }
    // 4.3 each missile carries its share of the volley's power
    missile->TowerOwner = this;
    missile->TargetPoint = target->VirtualPosition;
    missile->VirtualAngle = heading;
    missile->VirtualPosition = at;
    missile->SetHomingTarget(target);
    missile->numberMissle = c;
    missile->offsetMissleVector = offsetMissleVector;
    missile->fowardTime = 0.4f;
    missile->SetTargetEnemy(target);
    // The whole table is copied first and its power replaced afterwards; the other way round, the
    // copy would put the tower's full power back.
    missile->Dictionary_CurrentValue = Dictionary_CurrentValue;
    missile->MaxTargetDistance = CurrentValue("FireRadius");
    // A power of 120 in a volley of 4 gives 30 a missile. The divisor is held at 1 or more, so a
    // count of 0 cannot divide by zero. The same share is added to the target's expected damage
    // below.
    float share = CurrentValue("Power") / std::max(1.f, CurrentValue("CountShots"));
    missile->Dictionary_CurrentValue["Power"] = share;
    missile->isHellFire = false;
    // 4.4
    target->theoreticalDamage += share;
    // 4.5 a doomed target, a ground target while aircraft are in reach, or any target in the
    // strong and weak modes is dropped, so the next missile goes to a freshly searched enemy
    if (CheckCurrentTarget() && target->UnitType() != UNIT_TYPE::AIR && target->UnitType() != UNIT_TYPE::AIR_LIGHT &&
        isAirTarget())
        ResetTarget();
    // The missile was handed its target above, so dropping the tower's own choice here comes after
    // this shot is aimed.
    if (typeSearchTarget == SEARCH_TARGET_TYPE::STRONG || typeSearchTarget == SEARCH_TARGET_TYPE::WEAK) ResetTarget();
    // 4.6
    missile->Main();
}
