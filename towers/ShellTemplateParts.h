#pragma once
#include <string>

#include "engine/Math.h"

class GameObject;
class ParticleSystem;
class Weapon;

// The pieces every projectile template is built from: the tower shells and the strike munitions.
class ShellTemplateParts {
public:
    // Drawing order of a projectile's shadow and body, above the enemies.
    enum Order : int { ShellShadow = 20, ShellBody = 30 };

    // Body and shadow children drawing a sprite, the two sound sources and their clips.
    static void BuildShellBase(Weapon& shell, GameObject& root, const std::string& sprite, const char* launch,
                               const char* explode);
    // A trail left behind in the world: puffs that grow and fade.
    static ParticleSystem* Trail(GameObject& root, const char* name, Vec2 local, const std::string& sprite,
                                 float lifetime, float rate, float size, Color color, bool additive);
};
