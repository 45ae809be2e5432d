#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"

struct LevelDescription;

// The placement grid of a level: one bit per cell, set where a tower may stand.
class LevelGrid {
public:
    static constexpr int Cells = 1024;
    static constexpr float CellsPerUnit = 16;
    // 131,072 bytes of cells and the one zero byte that ends a baked grid.
    static constexpr size_t Bytes = Cells * Cells / 8 + 1;

    // Bakes the grid of a described level: buildable everywhere but on ground roads, in water
    // and on the band along the map's edge.
    static std::string Build(const LevelDescription& level);
    // The bit of the cell under a world position; cell (0, 0) is the map's lower-left corner, as
    // the tower manager's placement test counts them. False outside the grid.
    static bool IsBuildable(const std::string& grid, Vec2 position, Vec2 mapSize);
    // Whether a point lies inside a polygon (even-odd rule).
    static bool InsidePolygon(const std::vector<Vec2>& polygon, Vec2 p);
    // Whether a point is open ground: on the map, out of the water and off the ground roads, by
    // at least `clearance` world units.
    static bool IsOpenGround(const LevelDescription& level, Vec2 p, float clearance);
    // Points along a lane's curve, about `step` world units apart.
    static std::vector<Vec2> SampleLane(const std::vector<Vec2>& lane, float step);
};
