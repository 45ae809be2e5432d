#pragma once
#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/input/Vec3.h"

class LineRenderer;

// Draws one fixed curve for inspection: a uniform Catmull-Rom spline through a built-in table of
// 42 points given in pixels, shown as lines every frame on a line renderer of its object.
class DrawPath : public Component {
public:
    static constexpr int POINTS = 42;
    static constexpr int SEGMENTS = 25;

    DrawPath();

    // 42 points as (x, y) pixel pairs.
    std::array<int, POINTS * 2> arrPoints;
    // Pixels per world unit (halved: the table is drawn at twice its pixel size).
    float coeffCoord = 0;
    // The spline's vertices.
    std::vector<Vec3> controlPoints;
    // The table in world units.
    std::vector<Vec3> inputPoints;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;

    // The spline through the first `num` points, `segments` vertices a span and the last point:
    // segments x (num - 1) + 1 vertices, x and y only (z 0). Before the first point and after the
    // last the end point stands in. Fewer than two points, or fewer than one segment, make no
    // curve: false, logged, and `vertices` is left empty.
    static bool genCatmullRomSplines(const std::vector<Vec3>& points, int num, int segments, std::vector<Vec3>& vertices);

private:
    LineRenderer* line_ = nullptr;
};
