/*
 * Converts a fixed table of pixel points to world units, runs a spline through them and hands the
 * result to a line renderer. Start does the conversion and the spline once and finds or adds the
 * renderer; Update only copies the finished vertices to it, so later changes to the table do not
 * show.
 */
#include "devtools/DrawPath.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/LineRenderer.h"

DrawPath::DrawPath()
    : arrPoints{231, -50, 231, 8,   232, 44,  240, 109, 257, 174, 299, 228, 346, 250, 406, 258, 461, 237,
                506, 189, 544, 130, 602, 72,  672, 40,  742, 32,  810, 47,  870, 78,  901, 135, 914, 187,
                915, 221, 916, 257, 914, 306, 916, 363, 913, 494, 910, 583, 898, 639, 876, 694, 840, 723,
                783, 731, 727, 710, 687, 665, 663, 586, 639, 502, 578, 446, 501, 411, 403, 405, 313, 420,
                246, 459, 199, 524, 174, 608, 161, 672, 164, 754, 164, 810} {}

bool DrawPath::genCatmullRomSplines(const std::vector<Vec3>& points, int num, int segments, std::vector<Vec3>& vertices) {
    vertices.clear();
    // The test for fewer than two points comes first, so a negative count never reaches the cast
    // to an unsigned size.
    if (num < 2 || segments < 1 || static_cast<size_t>(num) > points.size()) {
        Log::Error("DrawPath: a spline needs at least two points and one segment (given " + std::to_string(num) +
                   " of " + std::to_string(points.size()) + " points, " + std::to_string(segments) + " segments)");
        return false;
    }
    struct Weights {
        float w0, w1, w2, w3;
    };
    // The weights depend only on the position t within a span, so one set serves every span. They
    // add up to 1: at t = 0 they are 0, 1, 0, 0, which is p1 itself, and at t = 0.5 they are
    // -0.0625, 0.5625, 0.5625, -0.0625.
    std::vector<Weights> basis;
    float t = 0;
    const float step = 1.0f / static_cast<float>(segments);
    for (int k = 0; k < segments; ++k) {
        const float t2 = t * t, t3 = t2 * t;
        basis.push_back({(2 * t2 - t3 - t) * 0.5f, (3 * t3 - 5 * t2 + 2) * 0.5f, (t + 4 * t2 - 3 * t3) * 0.5f,
                         (t3 - t2) * 0.5f});
        t += step;
    }
    // The ends are read by clamping: before the first point and after the last the end point stands in.
    auto at = [&](int i) -> const Vec3& { return points[static_cast<size_t>(std::clamp(i, 0, num - 1))]; };
    vertices.reserve(static_cast<size_t>(segments) * static_cast<size_t>(num - 1) + 1);
    for (int s = 0; s + 1 < num; ++s) {
        const Vec3 &p0 = at(s - 1), &p1 = at(s), &p2 = at(s + 1), &p3 = at(s + 2);
        // The span's first vertex is the point itself, so the inner loop starts at 1. The span's
        // end is left to the next span, or to the push after the loop, and no vertex appears
        // twice.
        vertices.push_back({p1.x, p1.y, 0});
        for (int k = 1; k < segments; ++k) {
            const Weights& w = basis[static_cast<size_t>(k)];
            vertices.push_back({w.w0 * p0.x + w.w1 * p1.x + w.w2 * p2.x + w.w3 * p3.x,
                                w.w0 * p0.y + w.w1 * p1.y + w.w2 * p2.y + w.w3 * p3.y, 0});
        }
    }
    const Vec3& last = at(num - 1);
    vertices.push_back({last.x, last.y, 0});
    return true;
}

void DrawPath::Start() {
    coeffCoord = 320;
    inputPoints.clear();
    for (int k = 0; k < POINTS; ++k) {
        const int x = arrPoints[static_cast<size_t>(2 * k)], y = arrPoints[static_cast<size_t>(2 * k + 1)];
        // Doubling the pixels matches 320 pixels per unit, and subtracting from 1536 turns y
        // upwards. The first pair, 231 and -50, becomes x = 462 / 320 = 1.44375 and y = 1636 / 320
        // = 5.1125.
        inputPoints.push_back({static_cast<float>(2 * x) / coeffCoord, static_cast<float>(1536 - 2 * y) / coeffCoord, -2});
    }
    // With 42 points and 25 segments this gives 25 x 41 + 1 = 1026 vertices.
    genCatmullRomSplines(inputPoints, POINTS, SEGMENTS, controlPoints);
    line_ = GetComponent<LineRenderer>();
    if (!line_) {
        line_ = gameObject()->AddComponent<LineRenderer>();
        line_->startWidth = line_->endWidth = 0.04f;
        line_->SetSortingLayerName("UI");
    }
    line_->useWorldSpace = true;
}

void DrawPath::Update() {
    // The frame's lines: from every vertex to the next.
    if (!line_) return;
    std::vector<Vec2> positions;
    positions.reserve(controlPoints.size());
    for (const Vec3& v : controlPoints) positions.push_back({v.x, v.y});
    line_->SetPositions(std::move(positions));
}

void DrawPath::DumpState(nlohmann::json& fields) const {
    fields["vertices"] = controlPoints.size();
    // Lines are one fewer than positions; the test keeps an empty renderer at 0 instead of going
    // below it.
    fields["lines"] = line_ && line_->positionCount() > 0 ? line_->positionCount() - 1 : 0;
    if (!controlPoints.empty()) {
        fields["first"] = {controlPoints.front().x, controlPoints.front().y};
        fields["last"] = {controlPoints.back().x, controlPoints.back().y};
    }
}
