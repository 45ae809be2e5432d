#pragma once

class EngineLevel;

// The one-off blasts of the strike munitions, as templates that play as soon as they are made
// (the level hands them out by munition kind and destroys each after its kind's time): the bomb's
// fireball and smoke, the EMP's blue shock ring and sparks, the nuclear missile's flash,
// fireball, shock ring and rising smoke, and the black hole's swirl where an enemy is pulled in
// or given back.
class StrikeExplosions {
public:
    static constexpr const char* Bomber = "ExplosionStrikeBomber";
    static constexpr const char* Emp = "ExplosionStrikeEMP";
    static constexpr const char* Nuclear = "ExplosionStrikeNuclear";
    static constexpr const char* BlackHole = "ExplosionStrikeBlackHole";

    static void Register();
    // Gives the level these blasts for its BOMBER, EMP, NUCLEAR and BLACKHOLE kinds.
    static void UseFor(EngineLevel& level);
};
