#pragma once
#include "towers/Weapon.h"

// The air strike's bomb: it starts itself at its first frame with a speed drawn between
// "WeaponVelosityMin" and "WeaponVelosityMax", falls straight to its target point, shrinking
// over the second half of its fall, and blasts an area there ("FireRadiusWeapon", "Power").
// It has no tower and is destroyed after its linger.
class WBomber : public Weapon {
public:
    float WeaponVelosity = 0;

    void Start() override;

protected:
    void FlightStep() override { StraightFlightStep(); }
    void Blast() override;
    bool HeightLaw(float u, float& k, float& minScale, float& maxScale) const override;
    float DrawnVelosity() const override { return WeaponVelosity; }
    // The common start of the falling munitions: Init, then the drawn speed.
    void StartFalling();
};
