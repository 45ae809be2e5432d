#pragma once
#include <string>
#include <vector>

class SpriteLibrary;

// The shells' sprites, painted by code in the towers' style (seen from above, nose up, flat
// colours with a soft top light and a dark outline, 64 pixels a world unit): the missile of
// each stage, the mortar shell, the tornado of each stage, and the trail puffs.
class ShellSprites {
public:
    // The missile of a stage (0 to 5): longer fins and a brighter band as the stage rises.
    static std::string Missile(int stage);
    static std::vector<std::string> MissileList();
    static std::string MortarShell();
    // The tornado of a stage (0 to 5): more turns of the funnel as the stage rises.
    static std::string TornadoShell(int stage);
    static std::vector<std::string> TornadoList();
    // A soft grey puff (smoke and dust) and a hot flame puff for the trails.
    static std::string SmokePuff();
    static std::string FlamePuff();
    // Every shell sprite name.
    static const std::vector<std::string>& Names();
    // Registers every shell sprite with the library (painted when first asked for).
    static void Register(SpriteLibrary& library);
};
