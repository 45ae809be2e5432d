/*
 * Fires volleys of tornado shells from the tower's hatches. TowerFire paces the volley, picks the
 * offset and launch point, takes a shell from the level's pool or makes one, fills in its fields
 * and starts it. StartHellFire and BeginUpgrade restart the volley count that TowerFire goes by,
 * and StartHellFire also loads the homing shells, which TowerFire uses up one by one.
 */
#include "towers/Tornado.h"

#include <algorithm>

#include "core/DataManager.h"
#include "engine/GameObject.h"
#include "engine/scene/SpriteRenderer.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/ShellLaunch.h"
#include "towers/WTornado.h"

void Tornado::Init() {
    InitBefore();
}

void Tornado::BeginUpgrade() {
    countShots = 0;
}

void Tornado::StartHellFire() {
    countShots = 0;
    reloadCount = 0;
    HomingMissilesCount = Mathf::SaturatedInt(CurrentValue("HomingMissiles"));
}

const std::vector<Ref<GameObject>>& Tornado::StageFirePoints() const {
    return UpgradeStage <= 0 ? FirePoints1 : FirePoints2;
}

std::string Tornado::StageSprite(int stage) const {
    return ShellLaunch::StageSprite(WeaponSpriteUpgrade, stage);
}

WTornado* Tornado::lastShell() const {
    return lastShell_.Get();
}

void Tornado::TowerFire() {
    UnitEnemy* target = TargetUnitEnemy.Get();
    EngineLevel* level = engineLevel.Get();
    if (!target || !level) return;
    // 1. to 3.
    ShellLaunch::PaceVolley(*this, countShots);
    int c = ShellLaunch::NextOffset(countAllMissle, offsetMissleVector, {1, 0});
    Vec2 at = ShellLaunch::NextLaunchPoint(StageFirePoints(), indexFirePoint, VirtualPosition);
    float heading = AimAngle(at, target->VirtualPosition);
    // 6.1
    const std::string& name =
        DataManager::ULTRA_HD_EXPLOSION && !WeaponTemplateUltraHD.empty() ? WeaponTemplateUltraHD : WeaponTemplate;
    auto* shell = dynamic_cast<WTornado*>(ShellLaunch::TakeOrCreate(level->WeaponTornadoPool, name, at, heading));
    if (!shell) return;
    lastShell_ = shell;
    // 6.2 a stage without its own sprite shows the first
    SpriteRenderer* sprite = shell->spriteWeapon.Get();
    if (sprite) {
        std::string look = StageSprite(UpgradeStage);
        if (!look.empty()) sprite->SetSprite(look);
    }
    // 6.3
    shell->TowerOwner = this;
    shell->TargetPoint = target->VirtualPosition;
    shell->VirtualAngle = heading;
    shell->VirtualPosition = at;
    shell->numberMissle = c;
    shell->fowardTime = 0.4f;
    shell->offsetMissleVector = offsetMissleVector;
    shell->Dictionary_CurrentValue = Dictionary_CurrentValue;
    shell->MaxTargetDistance = CurrentValue("FireRadius");
    float power = CurrentValue("Power");
    // The share is written after the row values are copied, or the copy would undo it. Power 120
    // in volleys of 4 gives 30 a shell, and a count below 1 divides by 1.
    shell->Dictionary_CurrentValue["Power"] = power / std::max(1.f, CurrentValue("CountShots"));
    // 6.4
    bool hellFire = StatusHellFire == HELLFIRE_STATUS::FIRE;
    shell->isHellFire = hellFire;
    // A pooled shell may still be red from an earlier hell fire, so white is set as well.
    if (sprite) sprite->color = hellFire ? Color{1, 0, 0, 1} : Color::White();
    // 6.5 the first homing shells of a hell fire, each at a newly searched enemy; 6.6 the rest
    // fly to the target point
    if (hellFire && HomingMissilesCount > 0) {
        shell->SetHomingTarget(target);
        target->theoreticalDamage += power;
        HomingMissilesCount -= 1;
        ResetTarget();
    } else {
        // A reused shell may still carry a homing target from its last flight.
        shell->ClearHomingTarget();
    }
    // 6.7
    shell->Main();
}
