/*
 * Tests a world point against the outline in local space by even-odd ray crossing, after a
 * tolerance check for each edge.
 */
#include "engine/scene/PolygonCollider2D.h"

#include "engine/Transform.h"

bool PolygonCollider2D::OverlapPoint(Vec2 worldPoint) const {
    if (points_.size() < 3) return false;
    const Vec2 p = transform().InverseTransformPoint(worldPoint) - offset;
    bool inside = false;
    for (size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
        const Vec2 a = points_[i], b = points_[j];
        // On an edge: inside.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::fabs(cross) <= 1e-6f && p.x >= std::min(a.x, b.x) - 1e-6f && p.x <= std::max(a.x, b.x) + 1e-6f &&
            p.y >= std::min(a.y, b.y) - 1e-6f && p.y <= std::max(a.y, b.y) + 1e-6f)
            return true;
        // The same strict comparison on both ends counts a shared corner once and skips horizontal
        // edges, so the division never meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}
