#pragma once
#include <vector>

#include "engine/render/PolylineMesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Renderer.h"

// Leaves a fading trail behind its moving object: a point is laid each time the object has
// moved `minVertexDistance` from the last one, and each point lives `time` seconds of game time,
// going from the start width and colour (at the object) to the end ones (at the trail's tail).
class TrailRenderer : public Renderer {
public:
    // Seconds a point lives.
    float time = 1;
    float startWidth = 0.2f;
    float endWidth = 0;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    // How far the object moves before a new point is laid, in world units.
    float minVertexDistance = 0.1f;
    // While false no point is laid; the points laid fade out as usual.
    bool emitting = true;
    BlendMode blendMode = BlendMode::Alpha;

    // Forgets every point at once.
    void Clear();
    // Points laid and not yet faded (without the moving head at the object).
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec2 GetPosition(int index) const;

    // The trail as drawn, from its tail to the object: world positions with widths and colours.
    void BuildPoints(std::vector<PolylinePoint>& out) const;

    void OnEnable() override;
    void LateUpdate() override;
    bool WorldBounds(Rect& bounds) const override;
    void Draw(RenderContext& context) override;
    void DumpState(nlohmann::json& fields) const override;

private:
    struct Point {
        Vec2 position;
        double laid;
    };
    std::vector<Point> points_;  // oldest first
    Vec2 head_;
    double headLaid_ = 0;
    double now_ = 0;
    bool hasHead_ = false;
    // The trail as the last WorldBounds built it, which Draw uses while still fresh (see
    // Renderer::Draw).
    mutable std::vector<PolylinePoint> built_;
    mutable bool builtFresh_ = false;
};
