#pragma once
#include "core/EngineDefine.h"
#include "engine/Component.h"
#include "level/UnitEffect.h"

class ParticleSystem;

// A pooled explosion: it plays once and then puts itself back into the level engine's pool of
// its kind, to be taken again by the next explosion of that kind.
class ExplosionPool : public Component {
public:
    UNIT_TYPE unitType = UNIT_TYPE::WEAPON;
    WEAPON_TYPE weaponType = WEAPON_TYPE::BULLET;
    // The explosion's particles.
    UnitEffect ps;
    // Seconds until it returns to its pool; at or below 0 while idle.
    float TimeLeft = 0;
    // Seconds since it was last played, and a seed that varies its particles from one play to the next.
    float age = 0;
    int seed = 0;
    // How big the burst is drawn (1 for a car, more for tanks and aircraft, less for soldiers).
    float scale = 1;
    // The emitters that draw it (fire or blood, then smoke); either may be missing.
    ParticleSystem* fire = nullptr;
    ParticleSystem* smoke = nullptr;

    void Start() override;
    void Update() override;
    // A dying enemy's explosion.
    void Play(UNIT_TYPE _unitType, WEAPON_TYPE _weaponType);
    // A projectile's impact explosion.
    void Play(WEAPON_TYPE _weaponType);
};
