#pragma once
#include <vector>

#include "engine/render/PolylineMesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Renderer.h"

// Draws a line through points, in world units or in its object's own space: its width and
// colour run from the start values to the end values along its length, unless each point is
// given its own.
class LineRenderer : public Renderer {
public:
    // Points are world positions; when false they move, turn and scale with the object.
    bool useWorldSpace = true;
    // Joins the last point back to the first.
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    BlendMode blendMode = BlendMode::Alpha;
    // Per point, overriding the start and end values when they hold one entry for every point.
    std::vector<float> widths;
    std::vector<Color> colors;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with copies of the last point, or drops points from the end.
    void SetPositionCount(int count);
    void SetPositions(std::vector<Vec2> positions) { positions_ = std::move(positions); }
    const std::vector<Vec2>& positions() const { return positions_; }
    // An index out of range is ignored (a logged warning) or reads the origin.
    void SetPosition(int index, Vec2 position);
    Vec2 GetPosition(int index) const;

    // The points as drawn: world positions with their widths and colours.
    void BuildPoints(std::vector<PolylinePoint>& out) const;

    bool WorldBounds(Rect& bounds) const override;
    void Draw(RenderContext& context) override;

private:
    std::vector<Vec2> positions_;
    // The points as the last WorldBounds built them, which Draw uses while still fresh (see
    // Renderer::Draw).
    mutable std::vector<PolylinePoint> points_;
    mutable bool pointsBuilt_ = false;
    mutable std::vector<float> along_;
};
