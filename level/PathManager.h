#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

// A waypoint path: a point list that the same curve as the roads' lanes runs through.
class PathManager : public Component {
public:
    // At least four points: the first and the last steer the curve only.
    std::vector<Vec2> pointsEqual;

    // The point at parameter t in 0..1 of the curve over pointsEqual (the origin with fewer than
    // four points).
    Vec2 GetPointEqual(float t) const;
};
