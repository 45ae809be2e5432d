#pragma once
#include <string>
#include <vector>

class SpriteLibrary;

// The towers' sprites, painted by code in the level's style (seen from above, front up, flat
// colours with a soft top light and a dark outline, 64 pixels a world unit): the mount plates
// of the level looks, each kind's body at each of its six stages, the machine gun's barrels
// with their firing frames, the muzzle flash, sparks, runes, smoke, the laser's beam texture and
// the canvas rings.
class TowerSprites {
public:
    // The short name of a kind in its sprites' names ("TOWER_MACHINE_GUN" → "machine_gun").
    static std::string KindKey(const std::string& unitName);
    // The body of a kind at a stage (0 to 5).
    static std::string Body(const std::string& unitName, int stage);
    // The body sprites of stages 0 to 5.
    static std::vector<std::string> BodyList(const std::string& unitName);
    // A mount plate of a level look (0 to 3).
    static std::string Mount(int look);
    static std::vector<std::string> MountList();
    // The machine gun's barrels at a stage, firing frame 0 or 1.
    static std::string Barrels(int stage, int frame);
    static std::vector<std::string> BarrelFrames(int stage);
    // Every tower sprite name.
    static const std::vector<std::string>& Names();
    // The kinds painted, by kind name.
    static const std::vector<std::string>& Kinds();
    // Registers every tower sprite with the library (painted when first asked for).
    static void Register(SpriteLibrary& library);
};
