#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

// A 2D collider shaped by one closed outline in its object's own space.
class PolygonCollider2D : public Component {
public:
    // Moves the outline in the object's own space.
    Vec2 offset{};

    // The outline's corners in order, either winding.
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points) { points_ = std::move(points); }
    // The collider has a single outline.
    int pathCount() const { return points_.empty() ? 0 : 1; }
    int GetTotalPointCount() const { return static_cast<int>(points_.size()); }
    // Whether a world point lies inside the outline (its edges count as inside).
    bool OverlapPoint(Vec2 worldPoint) const;

private:
    std::vector<Vec2> points_;
};
