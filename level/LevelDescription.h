#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

// One road of a level's description: its name, kind, drawn width and lane texts.
struct RoadDescription {
    std::string name;
    // "GROUND", "AIR" or "SEA" as written; any other text is kept and refused by the load check.
    std::string type;
    float width = 2;
    // One point-list text per lane ("x;y|x;y|...").
    std::vector<std::string> lanes;
};

// A tree of the scenery: where it stands and how large its crown is.
struct TreeDescription {
    Vec2 position;
    float radius = 1;
};

// A level as its folder describes it (data/levels/<level key>/level.xml): the level data's
// values, the roads with their lanes, the water and the trees. The scene builder makes the level
// scene from it and the placement-grid tool bakes the grid from it.
struct LevelDescription {
    std::string key;
    Vec2 mapSize{64, 64};
    int countWaves = 10;
    float difficulty[4] = {0.4f, 0.65f, 1, 1};
    Vec2 cameraPosition{};
    float cameraSize = 10;
    Vec2 shadow{0.12f, -0.12f};
    int towerMount = -1;
    float gamePlayTimeMax = 1000;
    // Asset names inside the level's folder, and the optional address of the wave file.
    std::string waveFile = "waves";
    std::string coefficientFile = "coefficient";
    std::string waveFileUrl;
    // The look of the ground: "meadow", "steppe" or "autumn".
    std::string terrain = "meadow";
    std::vector<RoadDescription> roads;
    // Water bodies as polygons.
    std::vector<std::vector<Vec2>> water;
    std::vector<TreeDescription> trees;
    // Width of the unbuildable band along the map's edge, world units.
    float edge = 1;

    // The asset name of a file of the level's folder ("levels/Level 01/waves").
    std::string Asset(std::string_view file) const;

    // Reads a description; none, with error set to what and where, when the text does not read.
    static std::optional<LevelDescription> Read(std::string_view text, std::string_view key, std::string& error);
    // Reads "levels/<key>/level"; none (logged) when it is missing or does not read.
    static std::optional<LevelDescription> Load(std::string_view key);
};
