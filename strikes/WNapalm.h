#pragma once
#include "engine/Routine.h"
#include "towers/Weapon.h"

class UnitEnemy;

// A patch of burning napalm laid by the napalm run: it stays where it lands, blasts its area
// with flame at its first frame, then burns every ground and sea enemy in the area once per
// "TimeIntervalBurningDamage" seconds of working time until "BurningLifeTime" is used up, and
// then lets its fire die out (it shows no explosion). It has no tower.
class WNapalm : public Weapon {
public:
    // The object carrying the fire's particles (may be absent).
    Ref<GameObject> NapalmObject;
    // Seconds the fire fades after it has burnt out before the patch is destroyed.
    static constexpr float FadeSeconds = 3;
    // The burn ticks given so far (for the dump and the tests).
    int ticks = 0;

    void Start() override;
    void Update() override;
    // One burn tick on one enemy.
    void AddNapalmDamage(UnitEnemy* targetEnemyItem);

    void DumpState(nlohmann::json& fields) const override;

private:
    Routine WeaponUpdate();
    void Tick(float radius);
};
