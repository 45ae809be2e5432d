#pragma once
#include <string>
#include <vector>

class EngineLevel;
class EngineTower;
class Image;

// The tower bar of a level scene: one buy button per kind the player can buy (in the order of
// the number keys), each with its price, painted in the level's style in an enabled, a disabled
// and a locked look. A press on a button starts the drag of a new tower of its kind.
class TowerBar {
public:
    // The kinds of the bar, in the order of the number keys 1 to 8.
    static const std::vector<std::string>& Kinds();
    // The button pictures of a kind: "enabled", "disabled"; and the one locked picture.
    static std::string ButtonSprite(const std::string& kind, const std::string& look);
    static std::string LockedSprite();
    // Registers the button pictures (and the towers' own sprites they show) with the library.
    static void RegisterSprites();
    // Fills the level's tower bar (Panel_Down_Towers) with the buy buttons and gives the manager
    // its buttons and the panels that block a drop (the strike panel and the tower bar).
    static void Build(EngineLevel& level, EngineTower& manager);
    // A picture scaled to a size by averaging the pixels it covers (alpha-weighted).
    static Image Downscale(const Image& source, int width, int height);
};
