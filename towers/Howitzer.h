#pragma once
#include <string>

#include "towers/Tower.h"

class ParticleSystem;
class WMortal;

// The howitzer: one mortar shell per shot to its target's position, an area blast there. Hell
// fire fires five times as often with unchanged shells.
class Howitzer : public Tower {
public:
    std::string weaponTemplate = "WeaponMortal";
    Ref<GameObject> FirePoint;
    float FireReload__SAVE = 0;
    int countAllMissle = 0;
    Ref<ParticleSystem> MuzzleEffect1;

    void Init() override;
    void StartHellFire() override;
    void EndHellFire() override;
    void TowerFire() override;

    // The shell of the latest shot.
    WMortal* lastShell() const;

private:
    Ref<WMortal> lastShell_;
};
