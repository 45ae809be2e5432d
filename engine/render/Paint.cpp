/*
 * Evaluates a plain colour or a gradient at a point; the factories store the parameters and At
 * turns the point into a blend factor from 0 to 1.
 */
#include "engine/render/Paint.h"

Paint Paint::Solid(Color color) {
    Paint p;
    p.a = p.b = color;
    return p;
}

Paint Paint::Linear(Vec2 from, Vec2 to, Color colorA, Color colorB) {
    Paint p;
    p.kind = Kind::Linear;
    p.p0 = from;
    p.p1 = to;
    p.a = colorA;
    p.b = colorB;
    return p;
}

Paint Paint::Radial(Vec2 centre, float radius, Color inner, Color outer) {
    Paint p;
    p.kind = Kind::Radial;
    p.p0 = centre;
    // A tiny minimum keeps the division in At away from zero.
    p.radius = std::max(radius, 1e-4f);
    p.a = inner;
    p.b = outer;
    return p;
}

Color Paint::At(Vec2 p) const {
    switch (kind) {
        case Kind::Solid: return a;
        case Kind::Linear: {
            Vec2 d = p1 - p0;
            float l2 = d.SqrLength();
            // Projects the point onto the gradient's axis: from (0, 0) to (10, 0), the point (5,
            // 3) gives 50 / 100 = 0.5. Coinciding ends give colour a.
            float t = l2 > 0 ? Vec2::Dot(p - p0, d) / l2 : 0.f;
            return Color::Lerp(a, b, Mathf::Clamp01(t));
        }
        case Kind::Radial: return Color::Lerp(a, b, Mathf::Clamp01(Vec2::Distance(p, p0) / radius));
    }
    return a;
}
