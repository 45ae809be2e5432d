#pragma once
#include <span>
#include <vector>

#include "engine/Math.h"

// Cuts a simple polygon (convex or concave, either winding) into triangles, for meshes
// built from a 2D outline.
class Triangulator {
public:
    // Indices into `outline`, three per triangle; empty for fewer than three corners or
    // no area. A self-crossing outline gives what could be cut, with one logged warning.
    static std::vector<int> Triangulate(std::span<const Vec2> outline);
    // Twice the signed area: positive when the corners run counter-clockwise with y up.
    static float DoubleArea(std::span<const Vec2> outline);
};
