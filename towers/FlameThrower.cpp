/*
 * Runs a tower that burns its target and the ground enemies round it with a continuous flame.
 * Attack events start the flame and its sound, and TowerFire deals the damage and sets enemies
 * alight. Ending an attack only raises isStopFlameRunning; UpdateFrame later puts the flame out if
 * no target has come. Hell fire raises two of the working values for a while and then restores
 * them from saved copies.
 */
#include "towers/FlameThrower.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/ParticleSystem.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/TowerStream.h"

void FlameThrower::Init() {
    InitBefore();
    BurningLifeTime = CurrentValue("BurningLifeTime");
    BurningPower = CurrentValue("BurningPower");
    Power = CurrentValue("Power");
    ArmorDestructionForce = CurrentValue("ArmorDestructionForce");
    FireRadiusWeapon = CurrentValue("FireRadiusWeapon");
    // Burning below 0 would heal every enemy it touches, fifty times a second.
    if (BurningPower < 0) {
        Log::Error("tower \"" + UnitName + "\": \"BurningPower\" " + std::to_string(BurningPower) +
                   " is below 0 and would heal what it burns; 0 is used");
        BurningPower = 0;
        // Written back so that EndUpgrade and other readers of the table do not meet the negative
        // value again.
        Dictionary_CurrentValue["BurningPower"] = 0;
    }
    TowerStream::RouteSounds(*this);
}

void FlameThrower::BeginUpgrade() {
    // The base drops the target as the upgrade starts: the next frame's check stops the flame.
    TimeLeftStopFlame = 0;
    isStopFlameRunning = true;
}

void FlameThrower::EndUpgrade() {
    // The scaled power goes back into the table, so the table and the field agree.
    BurningPower = CurrentValue("BurningPower") * COEFFICIENT_BURNING_POWER;
    Dictionary_CurrentValue["BurningPower"] = BurningPower;
    Power = CurrentValue("Power");
    FireRadiusWeapon = CurrentValue("FireRadiusWeapon");
}

void FlameThrower::startFlame() {
    if (ParticleSystem* flame = MuzzleEffect1.Get()) {
        TowerStream::FitReach(*flame, *this);
        flame->Play();
    }
    // A sound already playing is not restarted, so repeated attacks do not make it stutter.
    if (AudioSource* fire = sndFire.Get(); fire && !fire->isPlaying()) fire->Play();
}

void FlameThrower::BeginAttack() {
    startFlame();
}

void FlameThrower::EndAttack() {
    isStopFlameRunning = true;
}

void FlameThrower::StartHellFire() {
    reloadCount = 0;
    // Saved before the values are quadrupled: a burn of 3 becomes 12 and returns to 3. EndHellFire
    // overwrites whatever was set in between.
    BurningLifeTime_SAVE = BurningLifeTime;
    PowerCurrent__SAVE = Power;
    BurningLifeTime *= 4;
    Power *= 4;
}

void FlameThrower::EndHellFire() {
    BurningLifeTime = BurningLifeTime_SAVE;
    Power = PowerCurrent__SAVE;
}

void FlameThrower::TowerFire() {
    UnitEnemy* target = TargetUnitEnemy.Get();
    if (!target) return;
    // Fire thaws the target and gives it back its full speed.
    if (target->FrozenTime > 0) {
        target->FrozenTime = 0;
        target->FrozenVelosityCoeff = 1;
    }
    target->BurningLifeTime = BurningLifeTime;
    target->BurningPower = BurningPower;
    target->TowerLastDamage = this;
    target->WeaponEnemyType = WeaponType;
    target->AddDamage(this, Power, ArmorDestructionForce);
    // The fire spreads over the ground round the target, whatever the target's own road.
    EngineLevel* level = engineLevel.Get();
    if (!level) return;
    for (const Ref<UnitEnemy>& ref : level->TargetListGround) {
        UnitEnemy* e = ref.Get();
        // Skips enemies that are dead, already burning, or doomed by damage on its way: health 50
        // with theoretical damage 50 leaves 0. The target, set alight above, is normally skipped
        // as burning too.
        if (!e || e->status() != UnitStatus::Working || e->HealthCurrent <= Mathf::Epsilon ||
            e->HealthCurrent - e->theoreticalDamage < Mathf::Epsilon || e->BurningLifeTime > 0)
            continue;
        if (!(Vec2::Distance(e->VirtualPosition, target->VirtualPosition) < FireRadiusWeapon)) continue;
        if (e->FrozenTime > 0) {
            e->FrozenTime = 0;
            e->FrozenVelosityCoeff = 1;
        }
        e->BurningLifeTime = BurningLifeTime;
        e->BurningPower = BurningPower;
        e->TowerLastDamage = this;
    }
}

void FlameThrower::UpdateFrame() {
    if (status() == UnitStatus::Remove) return;
    if (ParticleSystem* flame = MuzzleEffect1.Get(); flame && flame->isEmitting()) TowerStream::FitReach(*flame, *this);
    // The check runs about every two seconds, so a flame may outlast its target by that long and
    // does not flicker between targets.
    if (TimeLeftStopFlame > 0) {
        TimeLeftStopFlame -= Time::deltaTime();
        return;
    }
    TimeLeftStopFlame = 2;
    // With a target present the flag stays raised, and a later check stops the flame once the
    // target is gone.
    if (!isStopFlameRunning || CheckCurrentTarget()) return;
    isStopFlameRunning = false;
    if (ParticleSystem* flame = MuzzleEffect1.Get()) flame->Stop();
    if (AudioSource* fire = sndFire.Get(); fire && fire->loop() && fire->isPlaying()) fire->Stop();
}

void FlameThrower::DumpState(nlohmann::json& fields) const {
    Tower::DumpState(fields);
    fields["BurningLifeTime"] = BurningLifeTime;
    fields["BurningPower"] = BurningPower;
    fields["Power"] = Power;
    fields["FireRadiusWeapon"] = FireRadiusWeapon;
    fields["isStopFlameRunning"] = isStopFlameRunning;
    ParticleSystem* flame = MuzzleEffect1.Get();
    fields["flame"] = flame && flame->isEmitting();
}
