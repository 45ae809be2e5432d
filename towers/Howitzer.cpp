/*
 * Fires one mortar shell per shot at the spot where the target stands at that moment. TowerFire
 * takes a shell from the level's pool or creates one, fills in its owner, aim and values, and only
 * then starts it with Main. Hell fire changes the reload time alone, in the current values, and
 * puts the saved time back afterwards.
 */
#include "towers/Howitzer.h"

#include "engine/GameObject.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/Animator.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/ShellLaunch.h"
#include "towers/WMortal.h"

void Howitzer::Init() {
    InitBefore();
}

void Howitzer::StartHellFire() {
    reloadCount = 0;
    // Saved before the change: a reload of 10 becomes 2, and EndHellFire restores 10. Ending
    // without a start would write the field's initial 0.
    FireReload__SAVE = CurrentValue("FireReload");
    Dictionary_CurrentValue["FireReload"] = FireReload__SAVE / 5;
}

void Howitzer::EndHellFire() {
    Dictionary_CurrentValue["FireReload"] = FireReload__SAVE;
}

WMortal* Howitzer::lastShell() const {
    return lastShell_.Get();
}

void Howitzer::TowerFire() {
    UnitEnemy* target = TargetUnitEnemy.Get();
    EngineLevel* level = engineLevel.Get();
    if (!target || !level) return;
    // 1.
    if (ParticleSystem* muzzle = MuzzleEffect1.Get()) muzzle->Play();
    Vec2 at = FirePoint ? FirePoint->transform().position() : VirtualPosition;
    float heading = AimAngle(at, target->VirtualPosition);
    // 2.
    auto* shell = dynamic_cast<WMortal*>(ShellLaunch::TakeOrCreate(level->WeaponMortalPool, weaponTemplate, at, heading));
    if (!shell) return;
    lastShell_ = shell;
    // 3. the full power; no reservation on the target, no hell-fire shell
    shell->TowerOwner = this;
    // A position, not the enemy itself, so the aim point is fixed at launch.
    shell->TargetPoint = target->VirtualPosition;
    shell->VirtualAngle = heading;
    shell->VirtualPosition = at;
    shell->numberMissle = countAllMissle;
    countAllMissle += 1;
    shell->Dictionary_CurrentValue = Dictionary_CurrentValue;
    shell->wAirStrike = false;
    shell->isHellFire = false;
    // 4.
    if (Animator* animator = TowerAnimator.Get(); animator && animator->isInitialized()) animator->SetTrigger("tTowerFire");
    shell->Main();
}
