#pragma once
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "engine/Component.h"
#include "engine/Math.h"

// One road of a level: its kind and its lanes. A lane is a list of points through which a
// uniform Catmull-Rom curve runs from its second point to its last but one; everything that
// moves along the road takes its positions from GetPoint. The road's name is its object's name.
class PathLevel : public Component {
public:
    PATH_TYPE PathType = PATH_TYPE::GROUND;
    // One point-list text per lane ("x;y|x;y|..."), in lane order.
    std::vector<std::string> PointsDataList;
    std::vector<std::vector<Vec2>> points2D;
    int points2DCount = 0;
    // Per lane, the length of its polyline (all of its segments).
    std::vector<float> DistanceLength;

    // Reads the lanes from PointsDataList and measures them. A lane text that does not read
    // leaves that lane without points (logged); CheckRoad then refuses the road.
    void Init();
    // The point at parameter t (0..1) of lane indexArray.
    Vec2 GetPoint(float t, int indexArray) const;
    // Whether the road can be played: a known kind and at least one lane, every lane of at
    // least four points. On false, error says what is wrong.
    bool CheckRoad(std::string& error) const;

    // The smallest number of points of a lane: the first and last are only control points.
    static constexpr int MinLanePoints = 4;
    // The curve of GetPoint over any point list of at least four points.
    static Vec2 CatmullRomPoint(const std::vector<Vec2>& points, float t);
    // The sum of the distances between consecutive points.
    static float PolylineLength(const std::vector<Vec2>& points);

    void DumpState(nlohmann::json& fields) const override;
};
