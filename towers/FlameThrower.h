#pragma once
#include "towers/Tower.h"

class ParticleSystem;

// The flame-thrower: every shot hurts its target and sets it burning, and sets the ground enemies
// round the target burning too; fire thaws a frozen enemy. The burning itself runs inside the
// enemy. The flame plays from the first target in reach and is stopped by a check every 2 s
// once the attack has ended, so it runs on briefly after the target is lost. Hell fire makes
// it burn four times longer and hit four times harder.
class FlameThrower : public Tower {
public:
    // The factor of "BurningPower" at each completed stage (the construction included).
    static constexpr float COEFFICIENT_BURNING_POWER = 2;

    // Reach of the fire round the target, burning seconds and burn damage per fixed step given to
    // a hit enemy, and the shot's own damage; copies of the current values.
    float FireRadiusWeapon = 0;
    float BurningLifeTime = 0;
    float BurningPower = 0;
    float Power = 0;
    float ArmorDestructionForce = 0;
    float BurningLifeTime_SAVE = 0;
    float PowerCurrent__SAVE = 0;
    // The flame.
    Ref<ParticleSystem> MuzzleEffect1;
    // A stop of the flame is requested, and the time to the next stop check.
    bool isStopFlameRunning = false;
    float TimeLeftStopFlame = 2;

    void Init() override;
    void BeginUpgrade() override;
    void EndUpgrade() override;
    void BeginAttack() override;
    void EndAttack() override;
    void StartHellFire() override;
    void EndHellFire() override;
    void TowerFire() override;
    void UpdateFrame() override;

    // Plays the flame and the firing sound.
    void startFlame();
    void DumpState(nlohmann::json& fields) const override;
};
