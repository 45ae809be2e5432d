/*
 * Slows the target and the ground enemies near it by writing the frost values straight into them.
 * The spray and its sound start at once in BeginAttack but end late: EndAttack only raises
 * isStopNitrogenRunning, and UpdateFrame, looking every 2 seconds, stops them if there is still no
 * target. Short gaps between targets therefore do not break the spray.
 */
#include "towers/Nitrogen.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/ParticleSystem.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/TowerStream.h"

void Nitrogen::Init() {
    InitBefore();
    FrozenVelosityCoeff = CurrentValue("FrozenVelosityCoeff");
    FrozenTime = CurrentValue("FrozenTime");
    FireRadiusWeapon = CurrentValue("FireRadiusWeapon");
    // A speed factor below 0 would walk a frozen enemy back along its road.
    if (FrozenVelosityCoeff < 0) {
        Log::Error("tower \"" + UnitName + "\": \"FrozenVelosityCoeff\" " + std::to_string(FrozenVelosityCoeff) +
                   " is below 0 and would walk frozen enemies backwards; 0 is used");
        FrozenVelosityCoeff = 0;
        // Written back as well, so the table and the field agree.
        Dictionary_CurrentValue["FrozenVelosityCoeff"] = 0;
    }
    TowerStream::RouteSounds(*this);
}

void Nitrogen::BeginUpgrade() {
    // A zero timer makes the next UpdateFrame check at once instead of waiting out the rest of the
    // 2 seconds.
    TimeLeftStopNitrogen = 0;
    isStopNitrogenRunning = true;
}

void Nitrogen::EndUpgrade() {
    // The speed factor is divided and the time multiplied, so a larger coefficient strengthens
    // both: with 2 for each, 0.5 becomes 0.25 and 3 seconds become 6.
    FrozenVelosityCoeff = CurrentValue("FrozenVelosityCoeff") / COEFFICIENT_FROZEN_VELOSITY;
    FrozenTime = CurrentValue("FrozenTime") * COEFFICIENT_FROZEN_TIMELEFT;
    Dictionary_CurrentValue["FrozenVelosityCoeff"] = FrozenVelosityCoeff;
    Dictionary_CurrentValue["FrozenTime"] = FrozenTime;
    FireRadiusWeapon = CurrentValue("FireRadiusWeapon");
}

void Nitrogen::startNitrogen() {
    if (ParticleSystem* spray = MuzzleEffect1.Get()) {
        TowerStream::FitReach(*spray, *this);
        spray->Play();
    }
    if (AudioSource* fire = sndFire.Get(); fire && !fire->isPlaying()) fire->Play();
}

void Nitrogen::BeginAttack() {
    startNitrogen();
}

void Nitrogen::EndAttack() {
    isStopNitrogenRunning = true;
}

// Changes the field TowerFire reads, not the table: 3 seconds become 12. EndHellFire puts the
// saved time back over anything set meanwhile.
void Nitrogen::StartHellFire() {
    reloadCount = 0;
    FrozenTime_SAVE = FrozenTime;
    FrozenTime *= 4;
}

void Nitrogen::EndHellFire() {
    FrozenTime = FrozenTime_SAVE;
}

void Nitrogen::TowerFire() {
    UnitEnemy* target = TargetUnitEnemy.Get();
    if (!target) return;
    // The target is frozen afresh on every shot, even if it still is frozen; neighbours below are
    // not.
    target->FrozenVelosityCoeff = FrozenVelosityCoeff;
    target->FrozenTime = FrozenTime;
    target->BurningLifeTime = 0;
    // The frost settles on the ground round the target, whatever the target's own road.
    EngineLevel* level = engineLevel.Get();
    if (!level) return;
    for (const Ref<UnitEnemy>& ref : level->TargetListGround) {
        UnitEnemy* e = ref.Get();
        // Passes over enemies that damage already on its way will finish (health 10,
        // theoreticalDamage 10) and those still frozen, whose time is not renewed by a neighbour's
        // hit.
        if (!e || e->status() != UnitStatus::Working || e->HealthCurrent <= Mathf::Epsilon ||
            e->HealthCurrent - e->theoreticalDamage < Mathf::Epsilon || e->FrozenTime > 0)
            continue;
        if (!(Vec2::Distance(e->VirtualPosition, target->VirtualPosition) < FireRadiusWeapon)) continue;
        e->FrozenVelosityCoeff = FrozenVelosityCoeff;
        e->FrozenTime = FrozenTime;
        e->BurningLifeTime = 0;
    }
}

void Nitrogen::UpdateFrame() {
    if (status() == UnitStatus::Remove) return;
    if (ParticleSystem* spray = MuzzleEffect1.Get(); spray && spray->isEmitting()) TowerStream::FitReach(*spray, *this);
    if (TimeLeftStopNitrogen > 0) {
        TimeLeftStopNitrogen -= Time::deltaTime();
        return;
    }
    TimeLeftStopNitrogen = 2;
    // With a target in hand the flag stays raised, and the question is asked again 2 seconds
    // later.
    if (!isStopNitrogenRunning || CheckCurrentTarget()) return;
    isStopNitrogenRunning = false;
    if (ParticleSystem* spray = MuzzleEffect1.Get()) spray->Stop();
    // Only a looping sound needs cutting; a single one runs out by itself.
    if (AudioSource* fire = sndFire.Get(); fire && fire->loop() && fire->isPlaying()) fire->Stop();
}

void Nitrogen::DumpState(nlohmann::json& fields) const {
    Tower::DumpState(fields);
    fields["FrozenVelosityCoeff"] = FrozenVelosityCoeff;
    fields["FrozenTime"] = FrozenTime;
    fields["FireRadiusWeapon"] = FireRadiusWeapon;
    fields["isStopNitrogenRunning"] = isStopNitrogenRunning;
    ParticleSystem* spray = MuzzleEffect1.Get();
    fields["spray"] = spray && spray->isEmitting();
}
