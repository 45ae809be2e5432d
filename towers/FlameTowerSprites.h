#pragma once
#include <string>
#include <vector>

class SpriteLibrary;

// The flame-thrower's and the nitrogen tower's own sprites, painted by code in the level's style
// (seen from above, front up, flat colours with a soft top light and a dark outline, 64 pixels a
// world unit): each kind's turret at each of its six stages (more fuel or coolant tanks, a wider
// nozzle and the stage pips as it grows) and the particles of the flame and frost streams.
class FlameTowerSprites {
public:
    // The turret of "TOWER_FLAMETHROWER" or "TOWER_NITROGEN" at a stage (0 to 5).
    static std::string Turret(const std::string& unitName, int stage);
    // The turrets of stages 0 to 5.
    static std::vector<std::string> TurretList(const std::string& unitName);
    // A soft puff of fire and a puff of frost cloud, for the streams.
    static constexpr const char* FlamePuff = "tower_flame_puff";
    static constexpr const char* FrostPuff = "tower_frost_puff";
    // Every sprite name painted here.
    static std::vector<std::string> Names();
    // Registers every sprite with the library (painted when first asked for).
    static void Register(SpriteLibrary& library);
};
