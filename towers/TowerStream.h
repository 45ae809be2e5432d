#pragma once

class ParticleSystem;
class Tower;
struct Vec2;

// The flame and frost streams of the spraying towers: particles thrown from the nozzle along the
// turret's facing. The stream's reach follows the target, so the spray ends on it rather than
// far behind it, within the particle budget its template gives (rate × longest life ≤ count).
class TowerStream {
public:
    // The longest life a stream's particle gets, in seconds: with the template's rate this
    // keeps the stream within its budget of particles.
    static constexpr float MaxLifetime = 0.62f;
    static constexpr float MinLifetime = 0.12f;
    // Sets the particles' life so that the stream, at its start speed, reaches from its emitter
    // to the tower's target (to the tower's fire radius without one).
    static void FitReach(ParticleSystem& stream, const Tower& tower);
    // Routes the tower's firing and effect sounds into the mixer's sound group, so the player's
    // sound volume governs them as it does the audio manager's own sources (without a device or
    // that group they play into the master group).
    static void RouteSounds(Tower& tower);
    // The target's drawn position, or its logical one when it has no drawn node.
    static Vec2 TargetPoint(const Tower& tower);
};
