#pragma once
#include <vector>

#include "engine/Math.h"

// A figure for the painter, in picture pixels: x right, y down from the top-left corner,
// pixel (i, j) covering i..i+1, j..j+1. Edges are found by signed distance, which gives
// antialiased coverage at any size.
class Shape {
public:
    static Shape Circle(Vec2 centre, float radius);
    // The band between two radii.
    static Shape Ring(Vec2 centre, float outerRadius, float innerRadius);
    // `rect` with x, y its top-left corner; `radius` rounds the corners.
    static Shape RoundedRect(Rect rect, float radius);
    // Any simple or self-crossing polygon, convex or concave (non-zero winding inside).
    static Shape Polygon(std::vector<Vec2> points);
    // A stroke from `a` to `b` with round ends.
    static Shape Line(Vec2 a, Vec2 b, float width);

    // Distance to the edge: negative inside, positive outside.
    float SignedDistance(Vec2 p) const;
    // A rectangle (x, y top-left) holding every point with distance below `margin`.
    Rect Bounds(float margin = 1.f) const;

private:
    enum class Kind { Circle, Ring, RoundedRect, Polygon, Line };
    Kind kind = Kind::Circle;
    Vec2 a, b;
    float r1 = 0, r2 = 0;
    std::vector<Vec2> points;
};
