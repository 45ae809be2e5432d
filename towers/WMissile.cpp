/*
 * Steers a missile at one enemy and damages that enemy alone when it arrives. Main prepares the
 * flight, FlightStep moves the missile each fixed step and refreshes the target point from the
 * homing target, and Impact settles the damage. The enemy's reference and name are checked
 * together before use.
 */
#include "towers/WMissile.h"

#include "core/Managers.h"
#include "engine/Time.h"
#include "level/UnitEnemy.h"
#include "towers/Tower.h"

void WMissile::SetTargetEnemy(UnitEnemy* enemy) {
    targetEnemy = enemy;
    // A reused enemy is the same object under another name, so the reference alone could not tell
    // its lives apart.
    targetEnemyName_ = enemy ? enemy->UniqueName() : std::string();
    launchedAtEnemy_ = enemy != nullptr;
}

UnitEnemy* WMissile::TargetEnemy() const {
    UnitEnemy* enemy = targetEnemy.Get();
    if (!enemy || enemy->UniqueName() != targetEnemyName_) return nullptr;
    return enemy;
}

void WMissile::Main() {
    Init();
    if (TakeWeaponVelosity(WeaponVelosity, "missile", "it explodes at launch")) return;
    // Without a speed the missile is already finished, so it lets go of both its enemy and its
    // homing target.
    SetTargetEnemy(nullptr);
    ClearHomingTarget();
}

void WMissile::AddWeaponToPool() {
    if (EngineLevel* level = engineLevel.Get()) JoinPool(level->WeaponMisslePool);
    else gameObject()->SetActive(false);
}

void WMissile::FlightStep() {
    if (!isEnd) {
        if (Vec2::Distance(VirtualPosition, TargetPoint) <= DistanceCurrentFrame + 0.0001f) {
            isEnd = true;
        } else if (launchedAtEnemy_) {
            if (targetEnemy && !TargetEnemy()) {
                // Its enemy was reused as another unit: nothing of it is ours any more.
                targetEnemy = nullptr;
                ClearHomingTarget();
            }
            float dt = Time::fixedDeltaTime();
            LifeTime += dt;
            fowardTime -= dt;
            // The arrival test of the next step uses this length.
            DistanceCurrentFrame = dt * WeaponVelosity;
            FollowHomingTarget();
            MoveWeapon();
            RotateWeapon();
            return;
        }
    }
    // Finished first: a fault in the impact must not leave the missile striking every step.
    _status = UnitStatus::Finish;
    Impact();
}

void WMissile::Impact() {
    UnitEnemy* enemy = TargetEnemy();
    if (!enemy) return;
    float power = Value("Power");
    enemy->WeaponEnemyType = WeaponType;
    enemy->AddDamage(TowerOwner.Get(), power, Value("ArmorDestructionForce"));
    enemy->theoreticalDamage -= power;
    if (enemy->theoreticalDamage < 0) enemy->theoreticalDamage = 0;
}
