/*
 * Damages the target directly on each shot and then points the beam at it, so the beam is only a
 * picture of a hit already made. The beam stays between shots until EndAttack or BeginUpgrade
 * clears it.
 */
#include "towers/Lazer.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/LineRenderer.h"
#include "level/UnitEnemy.h"
#include "towers/PlasmaRenderer.h"

void Lazer::Init() {
    InitBefore();
    // Hands the beam the turning part of the tower.
    if (PlasmaRenderer* beam = lazerEffect1.Get()) beam->trRotate = gTower;
}

void Lazer::BeginUpgrade() {
    if (PlasmaRenderer* beam = lazerEffect1.Get(); beam && beam->isTarget) beam->ClearTarget();
}

void Lazer::BeginAttack() {
    if (AudioSource* fire = sndFire.Get(); fire && !fire->isPlaying()) fire->Play();
}

void Lazer::EndAttack() {
    if (AudioSource* fire = sndFire.Get(); fire && fire->isPlaying()) fire->Stop();
    if (PlasmaRenderer* beam = lazerEffect1.Get(); beam && beam->isTarget) beam->ClearTarget();
}

void Lazer::StartHellFire() {
    if (LineRenderer* line = lineTrace1.Get()) line->startWidth = line->endWidth = lineTrace1Width * 2;
    reloadCount = 0;
    PowerCurrent__SAVE = CurrentValue("Power");
    // TowerFire reads "Power" afresh for each shot, so the change counts from the next one: 10
    // becomes 40.
    Dictionary_CurrentValue["Power"] = PowerCurrent__SAVE * 4;
}

void Lazer::EndHellFire() {
    if (LineRenderer* line = lineTrace1.Get()) line->startWidth = line->endWidth = lineTrace1Width;
    Dictionary_CurrentValue["Power"] = PowerCurrent__SAVE;
}

void Lazer::TowerFire() {
    UnitEnemy* target = TargetUnitEnemy.Get();
    if (!target) return;
    target->WeaponEnemyType = WeaponType;
    target->AddDamage(this, CurrentValue("Power"), CurrentValue("ArmorDestructionForce"));
    if (PlasmaRenderer* beam = lazerEffect1.Get()) {
        // Aims at the enemy's drawn node when it has one, else at its own object.
        GameObject* drawn = target->UnitEnemyTransform ? &target->UnitEnemyTransform->gameObject() : target->gameObject();
        beam->SetTarget(FirePoint.Get(), drawn);
    }
}
