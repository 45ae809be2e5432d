/*
 * Turns the lane texts of a road into points and answers where a mover stands on a lane. Init must
 * run first, since it fills points2D and DistanceLength, which the other methods read. CheckRoad
 * then tells whether the result can be played, and GetPoint maps a lane and a parameter to a
 * position on the curve.
 */
#include "level/PathLevel.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

void PathLevel::Init() {
    points2DCount = static_cast<int>(PointsDataList.size());
    // Both lists get their full size before reading, so a lane that fails keeps its place and the
    // later lanes keep their indices.
    points2D.assign(PointsDataList.size(), {});
    DistanceLength.assign(PointsDataList.size(), 0.f);
    for (size_t i = 0; i < PointsDataList.size(); ++i) {
        try {
            if (auto points = DataManager::Vector2ArrayFromString(PointsDataList[i])) points2D[i] = std::move(*points);
        } catch (const std::exception& error) {
            Log::Error("road \"" + name() + "\": lane " + std::to_string(i) + " does not read: " + error.what());
        }
        DistanceLength[i] = PolylineLength(points2D[i]);
    }
}

Vec2 PathLevel::CatmullRomPoint(const std::vector<Vec2>& p, float t) {
    const int n = static_cast<int>(p.size());
    // n points give n - 3 curve pieces, and t is spread evenly over the pieces, not over the
    // length. With 5 points, t = 0.75 gives s = 1.5: piece 1, halfway between p[2] and p[3].
    float s = static_cast<float>(n - 3) * t;
    int i = static_cast<int>(std::floor(s));
    // At t = 1 the floor lands one piece too far. With 5 points s = 2 becomes piece 1 with u = 1,
    // which is exactly p[3], and p[i + 3] stays inside the list.
    if (i > n - 4) i = n - 4;
    float u = s - static_cast<float>(i);
    float u2 = u * u;
    float u3 = u2 * u;
    auto axis = [&](float a, float b, float c, float d) {
        return 0.5f * (2.f * b + (c - a) * u + (2.f * a - 5.f * b + 4.f * c - d) * u2 + (3.f * b - a - 3.f * c + d) * u3);
    };
    return {axis(p[i].x, p[i + 1].x, p[i + 2].x, p[i + 3].x), axis(p[i].y, p[i + 1].y, p[i + 2].y, p[i + 3].y)};
}

float PathLevel::PolylineLength(const std::vector<Vec2>& points) {
    float length = 0;
    for (size_t j = 1; j < points.size(); ++j) length += Vec2::Distance(points[j - 1], points[j]);
    return length;
}

Vec2 PathLevel::GetPoint(float t, int indexArray) const {
    // The load check keeps broken lanes out of play; a stray call gets the origin, not a crash.
    if (indexArray < 0 || indexArray >= static_cast<int>(points2D.size())) return {};
    const auto& lane = points2D[static_cast<size_t>(indexArray)];
    if (static_cast<int>(lane.size()) < MinLanePoints) return lane.empty() ? Vec2{} : lane.front();
    // Written as a negation so that a NaN also becomes 0. Values above 1 are not clamped here and
    // run past the end of the last piece.
    if (!(t >= 0)) t = 0;
    return CatmullRomPoint(lane, t);
}

bool PathLevel::CheckRoad(std::string& error) const {
    int kind = static_cast<int>(PathType);
    if (kind < static_cast<int>(PATH_TYPE::GROUND) || kind > static_cast<int>(PATH_TYPE::SEA)) {
        error = "road \"" + name() + "\" has an unknown road kind " + std::to_string(kind);
        return false;
    }
    if (points2D.empty()) {
        error = "road \"" + name() + "\" has no lane";
        return false;
    }
    for (size_t i = 0; i < points2D.size(); ++i)
        if (points2D[i].size() < static_cast<size_t>(MinLanePoints)) {
            error = "road \"" + name() + "\": lane " + std::to_string(i) + " has " + std::to_string(points2D[i].size()) +
                    " points, at least " + std::to_string(MinLanePoints) + " are needed";
            return false;
        }
    return true;
}

void PathLevel::DumpState(nlohmann::json& fields) const {
    static const char* kinds[] = {"GROUND", "AIR", "SEA"};
    int kind = static_cast<int>(PathType);
    fields["PathType"] = kind >= 0 && kind <= 2 ? kinds[kind] : "unknown";
    fields["points2DCount"] = points2DCount;
    fields["DistanceLength"] = DistanceLength;
}
