#pragma once
#include "towers/Tower.h"

class ParticleSystem;

// The nitrogen tower: does no damage; every shot freezes its target and the ground enemies round
// it, and puts out their fire. The enemy slows itself while frozen (aircraft are never slowed).
// The spray plays from the first target in reach and is stopped by a check every 2 s once the
// attack has ended. Hell fire makes it freeze four times longer.
class Nitrogen : public Tower {
public:
    // At each completed stage (the construction included) "FrozenVelosityCoeff" is divided by
    // the first and "FrozenTime" multiplied by the second.
    static constexpr float COEFFICIENT_FROZEN_VELOSITY = 1.1f;
    static constexpr float COEFFICIENT_FROZEN_TIMELEFT = 2;

    // The speed factor and seconds of freezing given to a hit enemy, and the spray's reach round
    // the target; copies of the current values.
    float FrozenVelosityCoeff = 1;
    float FrozenTime = 0;
    float FireRadiusWeapon = 0;
    float FrozenTime_SAVE = 0;
    // The spray.
    Ref<ParticleSystem> MuzzleEffect1;
    // A stop of the spray is requested, and the time to the next stop check.
    bool isStopNitrogenRunning = false;
    float TimeLeftStopNitrogen = 2;

    void Init() override;
    void BeginUpgrade() override;
    void EndUpgrade() override;
    void BeginAttack() override;
    void EndAttack() override;
    void StartHellFire() override;
    void EndHellFire() override;
    void TowerFire() override;
    void UpdateFrame() override;

    // Plays the spray and the firing sound.
    void startNitrogen();
    void DumpState(nlohmann::json& fields) const override;
};
