#pragma once
#include <string>
#include <vector>

#include "towers/Tower.h"

class ParticleSystem;

// The machine gun: hurts its target at once on every shot, with a muzzle flash per barrel of
// its stage (one at stage 0, up to four from stage 3), sparks at the target and now and then a
// ricochet. Hell fire quadruples its power for the burst.
class MachineGun : public Tower {
public:
    // The firing frames of stages 1 to 5 (stage 0 uses AnimationFrame).
    std::vector<std::string> AnimationFrame_Upgrade_2, AnimationFrame_Upgrade_3, AnimationFrame_Upgrade_4,
        AnimationFrame_Upgrade_5, AnimationFrame_Upgrade_6;
    // Barrel mouths: stage 0, stage 1, stage 2, stages 3 to 5.
    std::vector<Ref<GameObject>> FirePoints1, FirePoints2, FirePoints3, FirePoints4;
    float PowerCurrent__SAVE = 0;
    Ref<ParticleSystem> SparksEffect1;
    Ref<ParticleSystem> MuzzleEffect1, MuzzleEffect2, MuzzleEffect3, MuzzleEffect4;

    void Init() override;
    void BeginUpgrade() override;
    void EndUpgrade() override;
    void BeginAttack() override;
    void EndAttack() override;
    void StartHellFire() override;
    void EndHellFire() override;
    void TowerFire() override;

    void PlayMuzzleEffect();
    void StopMuzzleEffect();
    // The number of muzzle flashes of the present stage: 1 to 4.
    int MuzzleCount() const;
    // The ricochet clip played by the last shot, or empty.
    const std::string& lastRicochet() const { return lastRicochet_; }

private:
    std::string lastRicochet_;
};
