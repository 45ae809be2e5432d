#pragma once
#include "towers/Weapon.h"

// The nuclear missile: it leaves the aircraft along its heading and curves toward its target,
// weaving, and blasts there ("FireRadiusWeapon", "Power", centred on the target point) once it
// comes within one unit of it. A missile whose turning circle is wider than that ring would
// circle for ever: it blasts at the target once its flight has lasted three times the time of
// the straight line from its start.
class WMissleNuclear : public Weapon {
public:
    // How much longer than the straight line the flight may last before it blasts regardless.
    static constexpr float MaxFlightFactor = 3;
    float WeaponVelosity = 0;
    // The flight time after which it blasts regardless (seconds).
    float MaxFlightTime = 0;

    void Start() override;

protected:
    void FlightStep() override;
    void Blast() override;
    bool HeightLaw(float u, float& k, float& minScale, float& maxScale) const override;
    float DrawnVelosity() const override { return WeaponVelosity; }
};
