#pragma once
#include "towers/Weapon.h"

// The tornado tower's shell: it weaves around the straight line to its target point (the side
// given by offsetMissleVector), the weave dying out one unit before the target, rises and falls
// on a half circle while its shadow moves out and back, and blasts the area where it ends. A
// homing shell follows its enemy's drawn position and gives back its tower's reservation when it
// ends. In hell fire it blasts three times as hard and wide and shows a ring of explosions.
class WTornado : public Weapon {
public:
    float WeaponVelosity = 0;

    // Starts the flight of a shell whose inputs are set.
    void Main();
    void AddWeaponToPool() override;
    // The positions of the hell-fire ring's explosions around a centre, drawn as the ring draws them.
    static std::vector<Vec2> HellFireRingPoints(Vec2 center, float blastRadius);

protected:
    void FlightStep() override;
    void BeforeRemove() override;
    bool HeightLaw(float u, float& k, float& minScale, float& maxScale) const override;
    float DrawnVelosity() const override { return WeaponVelosity; }

private:
    void Impact();
    // The enemy a homing shot reserved damage on, while it is still that unit.
    UnitEnemy* reservedEnemy() const { return HomingEnemy(); }
    bool homingShot_ = false;
};
