#pragma once
#include "core/EngineDefine.h"
#include "engine/Component.h"

class ParticleSystem;

// A pooled explosion: it plays once and then puts itself back at the end of the level engine's
// pool of its kind, to be taken again by the next explosion of that kind.
class ExplosionPool : public Component {
public:
    // The unit kind it was played for (WEAPON for a projectile's impact) and the weapon kind.
    UNIT_TYPE unitType = UNIT_TYPE::WEAPON;
    WEAPON_TYPE weaponType = WEAPON_TYPE::BULLET;
    // The explosion's particles, played with the particle systems below its object; its own
    // particle system when the template gives none.
    ParticleSystem* ps = nullptr;
    // Seconds of game time until it returns to its pool; at or below 0 while idle.
    float TimeLeft = 0;

    void Start() override;
    // Counts its life down by the game's frame time and goes back to its pool when it is over.
    void Update() override;
    // A dying enemy's explosion.
    void Play(UNIT_TYPE _unitType, WEAPON_TYPE _weaponType);
    // A projectile's impact explosion.
    void Play(WEAPON_TYPE _weaponType);
    void DumpState(nlohmann::json& fields) const override;
};
