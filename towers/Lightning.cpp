/*
 * Strikes a chain of enemies in a single shot and shares the power among them. The table's values
 * are first brought into range by CheckDamageCountTargets and then copied by CopyValues into the
 * fields that TowerFire reads. TowerFire fills the chain slots, turns distances into weights that
 * add up to 1, and then deals the damage and sets the bolts slot by slot. The bolts stay set until
 * an attack ends or an upgrade begins.
 */
#include "towers/Lightning.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameMixer.h"
#include "engine/scene/ParticleSystem.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/LightningRenderer.h"

namespace {

GameObject* DrawnNode(UnitEnemy* enemy) {
    return enemy->UnitEnemyTransform ? &enemy->UnitEnemyTransform->gameObject() : enemy->gameObject();
}

}  // namespace

// Bolts are counted from 1 while chain slots are counted from 0, so slot k uses bolt k + 1. A
// number outside 1 to 6 gives null, as does a bolt that was not set.
LightningRenderer* Lightning::lightningEffect(int n) const {
    const Ref<LightningRenderer>* bolts[6] = {&lightningEffect1, &lightningEffect2, &lightningEffect3,
                                              &lightningEffect4, &lightningEffect5, &lightningEffect6};
    return n >= 1 && n <= 6 ? bolts[n - 1]->Get() : nullptr;
}

void Lightning::CheckDamageCountTargets() {
    CurrentValue("DamageCountTargets");  // a row without the value stops the start here
    // A reference, so the corrections below change the current value itself.
    float& count = Dictionary_CurrentValue[std::string("DamageCountTargets")];
    if (count == 0) {
        count = 1;
        return;
    }
    if (count >= 1 && count <= MAX_DAMAGE_COUNT_TARGETS) return;
    // For example 7 becomes 4 and -2 becomes 1. The flag keeps this to one log entry per tower, as
    // the check runs again after every stage.
    float fixed = count < 1 ? 1.f : static_cast<float>(MAX_DAMAGE_COUNT_TARGETS);
    if (!reportedCount_)
        Log::Error("tower \"" + UnitName + "\": \"DamageCountTargets\" " + std::to_string(count) +
                   " is outside 1 to " + std::to_string(MAX_DAMAGE_COUNT_TARGETS) + "; using " +
                   std::to_string(static_cast<int>(fixed)));
    reportedCount_ = true;
    count = fixed;
}

void Lightning::CopyValues() {
    ArmorDestructionForce = CurrentValue("ArmorDestructionForce");
    Power = CurrentValue("Power");
    DamageCountTargets = Mathf::SaturatedInt(CurrentValue("DamageCountTargets"));
}

void Lightning::ClearBolts() {
    for (int n = 1; n <= 6; ++n)
        if (LightningRenderer* bolt = lightningEffect(n); bolt && bolt->isTarget) bolt->ClearTarget();
}

void Lightning::Init() {
    InitBefore();
    // A restored tower has already been through its stages in InitBefore; the rule has run there
    // (EndUpgrade) and this finds the count in range.
    CheckDamageCountTargets();
    // Must follow the check, or the field would take the uncorrected count.
    CopyValues();
    for (int n = 1; n <= 6; ++n)
        if (LightningRenderer* bolt = lightningEffect(n)) bolt->FireRadius = FireRadius;
    // The tower's own sounds follow the player's sound volume, as the audio manager's do.
    if (AudioDevice* device = AudioDevice::Main())
        if (AudioMixerGroup* group = device->mixer().FindGroup(GameMixer::SoundGroup))
            for (AudioSource* source : {sndFire.Get(), sndFX.Get()})
                if (source) source->SetOutputAudioMixerGroup(group);
}

void Lightning::BeginUpgrade() {
    if (ParticleSystem* glow = glowEffect.Get()) glow->Stop();
    ClearBolts();
}

void Lightning::EndUpgrade() {
    // The 0-to-1 rule comes before the stage's gain, so that a tower restored from a save (whose
    // stages are replayed before the kind's own start) chains as many as one bought and upgraded.
    CheckDamageCountTargets();
    float& count = Dictionary_CurrentValue[std::string("DamageCountTargets")];
    // Stops at the limit: 1 grows to 2, 3 and 4 and then stays. A row that says 0 has 2 after its
    // first completed stage.
    if (count + 1 <= MAX_DAMAGE_COUNT_TARGETS) count += 1;
    CopyValues();
}

void Lightning::BeginAttack() {
    if (ParticleSystem* glow = glowEffect.Get(); glow && !glow->isPlaying()) glow->Play();
    if (AudioSource* fire = sndFire.Get(); fire && !fire->isPlaying()) fire->Play();
}

void Lightning::EndAttack() {
    if (AudioSource* fire = sndFire.Get(); fire && fire->isPlaying()) fire->Stop();
    if (ParticleSystem* glow = glowEffect.Get(); glow && glow->isPlaying()) glow->Stop();
    // The bolts are set by shots and not by BeginAttack, but the end of the attack has to take
    // them away.
    ClearBolts();
}

void Lightning::StartHellFire() {
    reloadCount = 0;
    PowerCurrent__SAVE = Power;
    // Works on the copied field and leaves the table value alone: 10 becomes 40 and returns to 10.
    Power *= 4;
}

void Lightning::EndHellFire() {
    Power = PowerCurrent__SAVE;
}

void Lightning::TowerFire() {
    UnitEnemy* target = TargetUnitEnemy.Get();
    EngineLevel* level = engineLevel.Get();
    if (!target || !level) return;
    // Empties all slots first, so a shorter chain keeps no enemy from the shot before. The last
    // loop relies on unused slots being null.
    for (size_t i = 0; i < DamageTargetsList.size(); ++i) {
        DamageTargetsList[i] = nullptr;
        WeightCoefficientOfDamageList[i] = 0;
    }
    DamageTargetsList[0] = target;
    WeightCoefficientOfDamageList[0] = 1;

    // Keeps every slot index below the arrays' length of 5, whatever the public field holds.
    int n = std::clamp(DamageCountTargets, 1, MAX_DAMAGE_COUNT_TARGETS);
    const float R = FireRadius;
    const std::vector<Ref<UnitEnemy>>& candidates = target->PathLevelType == PATH_TYPE::AIR ? level->TargetListAir
                                                    : target->PathLevelType == PATH_TYPE::SEA ? level->TargetListSea
                                                                                               : level->TargetListGround;
    int filled = 1;
    for (const Ref<UnitEnemy>& ref : candidates) {
        // Enemies are taken in list order, not nearest first, until the chain is full.
        if (filled >= n) break;
        UnitEnemy* c = ref.Get();
        if (!c || c == target || !isValidTarget(c)) continue;
        float d = Vec2::Distance(c->VirtualPosition, target->VirtualPosition);
        if (d > R) continue;
        // A list never holds an enemy twice; should one, it still takes one link only.
        bool taken = false;
        for (int k = 1; k < filled; ++k) taken = taken || DamageTargetsList[static_cast<size_t>(k)].Get() == c;
        if (taken) continue;
        DamageTargetsList[static_cast<size_t>(filled)] = c;
        // With R = 4, an enemy at distance 1 weighs 0.75 and one at the very edge weighs 0, so it
        // is linked but adds no share. The test avoids dividing by a zero radius.
        WeightCoefficientOfDamageList[static_cast<size_t>(filled)] = R > 0 ? (R - d) / R : 0;
        ++filled;
    }

    // The target's own weight of 1 keeps the sum at 1 or more, so the division is sound. Weights
    // 1, 0.75 and 0.25 add up to 2 and become 0.5, 0.375 and 0.125; a power of 40 is then dealt as
    // 20, 15 and 5.
    float sum = 0;
    for (int k = 0; k < filled; ++k) sum += WeightCoefficientOfDamageList[static_cast<size_t>(k)];
    for (int k = 0; k < filled; ++k) WeightCoefficientOfDamageList[static_cast<size_t>(k)] /= sum;

    for (int k = 0; k < n; ++k) {
        UnitEnemy* enemy = DamageTargetsList[static_cast<size_t>(k)].Get();
        if (!enemy) continue;
        enemy->WeaponEnemyType = WeaponType;
        enemy->AddDamage(this, Power * WeightCoefficientOfDamageList[static_cast<size_t>(k)], ArmorDestructionForce);
        LightningRenderer* bolt = lightningEffect(k + 1);
        if (!bolt) continue;
        GameObject* from = k == 0 ? gameObject() : DrawnNode(DamageTargetsList[static_cast<size_t>(k - 1)].Get());
        bolt->SetTarget(from, DrawnNode(enemy));
    }
}

void Lightning::DumpState(nlohmann::json& fields) const {
    Tower::DumpState(fields);
    fields["Power"] = Power;
    fields["DamageCountTargets"] = DamageCountTargets;
    // Lists the slots of the latest shot that still give an enemy. Only TowerFire empties them, so
    // names can remain after the attack has ended.
    nlohmann::json chain = nlohmann::json::array();
    for (const Ref<UnitEnemy>& slot : DamageTargetsList)
        if (UnitEnemy* e = slot.Get()) chain.push_back(e->UniqueName());
    fields["chain"] = chain;
}
