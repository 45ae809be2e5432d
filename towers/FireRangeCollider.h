#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

class Tower;
class UnitEnemy;
class Weapon;

// The fire range area of a unit: it names the tower, the enemy or the projectile it belongs to
// and has no behaviour.
class FireRangeCollider : public Component {
public:
    Ref<Tower> tower;
    Ref<UnitEnemy> unitEnemy;
    Ref<Weapon> weapon;
};
