#pragma once
#include <string>

#include "towers/Weapon.h"

// The rocket launcher's missile: a straight pursuit of its one enemy's drawn position at constant
// speed, no weave, and a hit on that enemy alone (no area damage). It gives back the damage its
// launcher reserved on the enemy when it lands. An enemy that went back to its pool and came out
// as another unit is not chased, hurt or credited: the missile flies on to where it last saw it.
class WMissile : public Weapon {
public:
    // The enemy the missile is meant for.
    Ref<UnitEnemy> targetEnemy;
    float WeaponVelosity = 0;

    // Aims at an enemy and remembers which life of it.
    void SetTargetEnemy(UnitEnemy* enemy);
    // The enemy while it is still the unit aimed at, else null.
    UnitEnemy* TargetEnemy() const;
    // Starts the flight of a missile whose inputs are set.
    void Main();
    void AddWeaponToPool() override;

protected:
    void FlightStep() override;
    float DrawnVelosity() const override { return WeaponVelosity; }

private:
    void Impact();
    std::string targetEnemyName_;
    // Launched at an enemy: a missile whose enemy is lost still flies to its last point.
    bool launchedAtEnemy_ = false;
};
