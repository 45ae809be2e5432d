#pragma once
#include "engine/Math.h"

// The colour a painted shape takes at each point: plain, or a gradient between two
// colours, in picture pixels like the shapes.
class Paint {
public:
    Paint() = default;
    static Paint Solid(Color color);
    // From `colorA` at `from` to `colorB` at `to`, constant beyond both ends.
    static Paint Linear(Vec2 from, Vec2 to, Color colorA, Color colorB);
    // From `inner` at `centre` to `outer` at `radius` and beyond.
    static Paint Radial(Vec2 centre, float radius, Color inner, Color outer);

    Color At(Vec2 p) const;

private:
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color a, b;
    Vec2 p0, p1;
    float radius = 1;
};
