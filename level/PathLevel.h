#pragma once
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "engine/Component.h"
#include "engine/Math.h"

// A road of a level: its kind and its lanes, each a list of points through which a uniform
// Catmull-Rom curve runs from the second point to the last but one.
class PathLevel : public Component {
public:
    PATH_TYPE PathType = PATH_TYPE::GROUND;
    // One point-list text per lane ("x;y|x;y|...").
    std::vector<std::string> PointsDataList;
    std::vector<std::vector<Vec2>> points2D;
    int points2DCount = 0;
    // Per lane, the length of its polyline.
    std::vector<float> DistanceLength;

    // Parses and measures the lanes.
    void Init();
    // The point at parameter t (0..1) of a lane.
    Vec2 GetPoint(float t, int indexArray) const;
};
