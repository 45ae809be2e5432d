#pragma once
#include <string>

#include "engine/Math.h"

class DataLevel;
class Image;

// The picture of a level's placement grid shown while a tower is dragged: one pixel per cell of
// the map, the cells where no tower may stand tinted red, the buildable ones left clear.
class PlacementGridSprite {
public:
    // The tint of a cell where no tower may stand.
    static constexpr Color Blocked{0.85f, 0.12f, 0.1f, 0.38f};

    static std::string SpriteName(const std::string& levelKey);
    // The map's cells of a grid (16 a world unit, from the map's lower-left corner), top row first.
    static Image Paint(const std::string& grid, Vec2 mapSize);
    // Gives the level data its grid object (hidden, over the ground and under the towers) when it
    // has a grid and no grid object yet.
    static void Build(DataLevel& data, const std::string& levelKey);
};
