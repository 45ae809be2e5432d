#pragma once
#include <string>

#include "engine/Math.h"

struct LevelDescription;
class DataLevel;
class EngineLevel;
class Image;
class SpriteLibrary;

// The look of a level, painted by code in one style from its description: the ground with its
// roads along the lanes, the water, and the trees with their shadows. Flat colours with soft
// light from the upper left, a dark outline, and shadows along the level's shadow vector.
class LevelScenery {
public:
    // Pixels of the ground picture per world unit.
    static constexpr float GroundPixelsPerUnit = 32;

    // Creates the scenery objects of a level scene: "Ground", "Water" and "Trees" (one sprite
    // per tree), registering their pictures with the sprite library; sets the level data's
    // graphics layers.
    static void Build(const LevelDescription& level, DataLevel& data);
    // The black bars beyond the map's left and right edges ("LineBlackLeft", "LineBlackRight"),
    // for a view wider than the map; built hidden, the level's set-up shows them with MaxScale.
    static void BuildSideBars(EngineLevel& engine, Vec2 mapSize);

    // The pictures, by name: "level_ground_<key>", "level_water_<key>", "level_water_plain_<key>"
    // and the tree crowns "level_tree_<terrain>_<n>" (n = 0 .. TreeKinds − 1).
    static std::string GroundSprite(const std::string& key) { return "level_ground_" + key; }
    static std::string WaterSprite(const std::string& key) { return "level_water_" + key; }
    static std::string PlainWaterSprite(const std::string& key) { return "level_water_plain_" + key; }
    static std::string TreeSprite(const std::string& terrain, int n) {
        return "level_tree_" + terrain + "_" + std::to_string(n);
    }
    static constexpr int TreeKinds = 3;

    static Image PaintGround(const LevelDescription& level);
    static Image PaintWater(const LevelDescription& level, bool plain);
    static Image PaintTree(const std::string& terrain, int n, Vec2 shadow);
    static Image PaintLeaf();
};
