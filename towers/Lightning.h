#pragma once
#include <array>

#include "towers/Tower.h"

class LightningRenderer;
class ParticleSystem;

// The lightning tower: each shot strikes its target and, in the same shot, up to three more
// enemies of the target's road kind within its fire radius of the target; the shot's power is
// split over the chain by weights that fall with the distance from the target, and each link is
// drawn by a bolt. Every stage adds a link, up to four targets. Hell fire quadruples the power.
class Lightning : public Tower {
public:
    // The most targets a shot may chain (the target included).
    static constexpr int MAX_DAMAGE_COUNT_TARGETS = 4;

    // Damage of one shot before the split: the current "Power", quadrupled during hell fire.
    float Power = 0;
    // Chain slots used per shot, the target included: the current "DamageCountTargets".
    int DamageCountTargets = 1;
    float ArmorDestructionForce = 0;
    float PowerCurrent__SAVE = 0;
    // The glow shown while attacking.
    Ref<ParticleSystem> glowEffect;
    // The bolts: 1 from the tower to the target, k + 1 from chain slot k − 1 to slot k. Only 1 to
    // 4 are used.
    Ref<LightningRenderer> lightningEffect1, lightningEffect2, lightningEffect3, lightningEffect4, lightningEffect5,
        lightningEffect6;
    // This shot's chain (slot 0 the tower's target) and the damage weight of each slot.
    std::array<Ref<UnitEnemy>, 5> DamageTargetsList;
    std::array<float, 5> WeightCoefficientOfDamageList{};

    void Init() override;
    void BeginUpgrade() override;
    void EndUpgrade() override;
    void BeginAttack() override;
    void EndAttack() override;
    void StartHellFire() override;
    void EndHellFire() override;
    void TowerFire() override;

    // The bolt n (1 to 6), or null.
    LightningRenderer* lightningEffect(int n) const;
    void DumpState(nlohmann::json& fields) const override;

private:
    // Brings the current "DamageCountTargets" into 1..4 before anything builds on it: a 0 becomes
    // 1 (a row may say 0 for "the target alone"); a value out of range is logged and clamped.
    void CheckDamageCountTargets();
    // Copies "ArmorDestructionForce", "Power" and "DamageCountTargets" into the fields.
    void CopyValues();
    void ClearBolts();

    bool reportedCount_ = false;
};
