/*
 * Evaluates the road lanes' curve over a free-standing list of points.
 */
#include "level/PathManager.h"

#include "level/PathLevel.h"

Vec2 PathManager::GetPointEqual(float t) const {
    if (static_cast<int>(pointsEqual.size()) < PathLevel::MinLanePoints) return {};
    return PathLevel::CatmullRomPoint(pointsEqual, t);
}
