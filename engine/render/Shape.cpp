/*
 * Stores five kinds of figure in one tagged record, then measures a point's distance from the edge
 * or the enclosing rectangle by switching on the tag. The factories that take radii or sizes put
 * them in order first, so the two queries don't check them again. What a, b, r1 and r2 hold
 * depends on the kind, so a change in a factory must be matched in both switches.
 */
#include "engine/render/Shape.h"

namespace {

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a, ap = p - a;
    float l2 = ab.SqrLength();
    // A segment of zero length keeps t at 0, which avoids dividing by zero and measures to the
    // point a.
    float t = l2 > 0 ? Mathf::Clamp01(Vec2::Dot(ap, ab) / l2) : 0.f;
    return (ap - ab * t).Length();
}

}  // namespace

Shape Shape::Circle(Vec2 centre, float radius) {
    Shape s;
    s.kind = Kind::Circle;
    s.a = centre;
    s.r1 = std::max(radius, 0.f);
    return s;
}

Shape Shape::Ring(Vec2 centre, float outerRadius, float innerRadius) {
    Shape s;
    s.kind = Kind::Ring;
    s.a = centre;
    s.r1 = std::max(outerRadius, innerRadius);
    s.r2 = std::max(std::min(outerRadius, innerRadius), 0.f);
    return s;
}

Shape Shape::RoundedRect(Rect rect, float radius) {
    Shape s;
    s.kind = Kind::RoundedRect;
    s.a = {rect.x + rect.width / 2, rect.y + rect.height / 2};
    s.b = {std::fabs(rect.width) / 2, std::fabs(rect.height) / 2};
    // A larger radius would make the inner box negative: a 10 by 4 rectangle asked for radius 5
    // gets 2.
    s.r1 = Mathf::Clamp(radius, 0.f, std::min(s.b.x, s.b.y));
    return s;
}

Shape Shape::Polygon(std::vector<Vec2> points) {
    Shape s;
    s.kind = Kind::Polygon;
    s.points = std::move(points);
    return s;
}

Shape Shape::Line(Vec2 from, Vec2 to, float width) {
    Shape s;
    s.kind = Kind::Line;
    s.a = from;
    s.b = to;
    s.r1 = std::max(width, 0.f) / 2;
    return s;
}

float Shape::SignedDistance(Vec2 p) const {
    switch (kind) {
        case Kind::Circle: return Vec2::Distance(p, a) - r1;
        case Kind::Ring: {
            float d = Vec2::Distance(p, a);
            // Distance from the band's middle circle less half its thickness: radii 10 and 6 at d
            // = 9 give 1 - 2 = -1, inside.
            return std::fabs(d - (r1 + r2) / 2) - (r1 - r2) / 2;
        }
        case Kind::RoundedRect: {
            Vec2 q{std::fabs(p.x - a.x) - (b.x - r1), std::fabs(p.y - a.y) - (b.y - r1)};
            Vec2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
            return outside.Length() + std::min(std::max(q.x, q.y), 0.f) - r1;
        }
        case Kind::Line: return SegmentDistance(p, a, b) - r1;
        case Kind::Polygon: {
            if (points.size() < 3) return 1e9f;
            float best = 1e30f;
            int winding = 0;
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                Vec2 pi = points[i], pj = points[j];
                best = std::min(best, SegmentDistance(p, pj, pi));
                // Non-zero winding: count crossings of a ray to the right, by direction.
                float cross = (pi.x - pj.x) * (p.y - pj.y) - (p.x - pj.x) * (pi.y - pj.y);
                // Each edge includes its upper end but not its lower one, so a corner shared by
                // two edges isn't counted twice and level edges count nothing.
                if (pj.y <= p.y) {
                    if (pi.y > p.y && cross > 0) ++winding;
                } else if (pi.y <= p.y && cross < 0) {
                    --winding;
                }
            }
            return winding != 0 ? -best : best;
        }
    }
    return 1e9f;
}

Rect Shape::Bounds(float margin) const {
    float x0, y0, x1, y1;
    switch (kind) {
        case Kind::Circle:
        case Kind::Ring: x0 = a.x - r1, y0 = a.y - r1, x1 = a.x + r1, y1 = a.y + r1; break;
        case Kind::RoundedRect: x0 = a.x - b.x, y0 = a.y - b.y, x1 = a.x + b.x, y1 = a.y + b.y; break;
        case Kind::Line:
            x0 = std::min(a.x, b.x) - r1, y0 = std::min(a.y, b.y) - r1;
            x1 = std::max(a.x, b.x) + r1, y1 = std::max(a.y, b.y) + r1;
            break;
        case Kind::Polygon:
            if (points.empty()) return {};
            x0 = x1 = points[0].x, y0 = y1 = points[0].y;
            for (Vec2 p : points) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            break;
        default: return {};
    }
    // The origin moves out by one margin, so the size grows by two to widen the far sides as well.
    return {x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin};
}
