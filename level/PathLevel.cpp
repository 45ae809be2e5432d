#include "level/PathLevel.h"

#include <cmath>
#include <cstdlib>

namespace {
std::vector<Vec2> ParsePoints(const std::string& text) {
    std::vector<Vec2> points;
    size_t start = 0;
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        size_t semi = part.find(';');
        if (semi != std::string::npos)
            points.push_back({std::strtof(part.c_str(), nullptr), std::strtof(part.c_str() + semi + 1, nullptr)});
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return points;
}
}  // namespace

void PathLevel::Init() {
    points2D.clear();
    DistanceLength.clear();
    for (const std::string& text : PointsDataList) {
        std::vector<Vec2> points = ParsePoints(text);
        float length = 0;
        for (size_t j = 1; j < points.size(); ++j) length += Vec2::Distance(points[j - 1], points[j]);
        points2D.push_back(std::move(points));
        DistanceLength.push_back(length);
    }
    points2DCount = static_cast<int>(points2D.size());
}

Vec2 PathLevel::GetPoint(float t, int indexArray) const {
    const std::vector<Vec2>& p = points2D.at(static_cast<size_t>(indexArray));
    int n = static_cast<int>(p.size());
    float s = (n - 3) * t;
    int i = std::min(static_cast<int>(std::floor(s)), n - 4);
    float u = s - i;
    auto curve = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (c - a) * u + (2 * a - 5 * b + 4 * c - d) * u * u + (3 * b - a - 3 * c + d) * u * u * u);
    };
    return {curve(p[i].x, p[i + 1].x, p[i + 2].x, p[i + 3].x), curve(p[i].y, p[i + 1].y, p[i + 2].y, p[i + 3].y)};
}
