#pragma once
#include "towers/Weapon.h"

// The howitzer's mortar shell (the air strike drops them too): a straight flight to its target
// point, shrinking from halfway as it falls, and an area blast there. A shell made by the air
// strike starts itself at its first frame (wAirStrike still set); the howitzer clears the flag
// and starts its shells with Main.
class WMortal : public Weapon {
public:
    bool wAirStrike = true;
    float WeaponVelosity = 0;
    // Seconds a scorch mark stays where a shell landed (0: none).
    float ScorchLifeTime = 8;

    void Start() override;
    // Starts the flight of a shell whose inputs are set.
    void Main();
    void AddWeaponToPool() override;

protected:
    void FlightStep() override { StraightFlightStep(); }
    void Blast() override;
    void BeforeRemove() override;
    bool HeightLaw(float u, float& k, float& minScale, float& maxScale) const override;
    float DrawnVelosity() const override { return WeaponVelosity; }
};
