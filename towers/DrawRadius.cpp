/*
 * Draws a ring around the middle of the screen from a mesh rebuilt at each Draw. drawRadar fills
 * quads_ in normalised coordinates and moves the phase on; Draw then turns them into output
 * pixels, two triangles a quad, in one colour made from radarColor and the material. Without a
 * material it draws nothing and the phase stands still.
 */
#include "towers/DrawRadius.h"

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/Material.h"
#include "engine/scene/RenderContext.h"

namespace {

constexpr float kDegree = 0.017453292f;
// In one-degree steps 360 quads close the circle, and the last lies on the first.
constexpr int kQuads = 361;
constexpr int kSweepStep = 8;

}  // namespace

DrawRadius::DrawRadius() {
    // Over everything the camera draws.
    SetSortingLayerName(SortingLayers::UI);
    sortingOrder = std::numeric_limits<int>::max();
}

void DrawRadius::Start() {
    radarPhase = 0;
}

void DrawRadius::drawRadar(Vec2 centerPoint, float baseRadius, float FireRadius) {
    // Half of FireRadius is the outer edge: the 0.4 that Draw passes gives 0.2.
    const float ro = FireRadius * 0.5f;
    const float ri = baseRadius;
    const float cx = centerPoint.x, cy = centerPoint.y;
    float a = -static_cast<float>(radarPhase) * 2 * Mathf::PI / 360;
    quads_.resize(kQuads);
    for (int k = 0; k < kQuads; ++k) {
        a -= kDegree;
        const float b = a - kDegree;
        alpha = a;
        alpha_m = b;
        x1 = cx + ri * std::cos(a), y1 = cy + ri * std::sin(a);
        x2 = cx + ri * std::cos(b), y2 = cy + ri * std::sin(b);
        x3 = cx + ro * std::cos(b), y3 = cy + ro * std::sin(b);
        x4 = cx + ro * std::cos(a), y4 = cy + ro * std::sin(a);
        quads_[static_cast<size_t>(k)] = {Vec2{x1, y1}, Vec2{x2, y2}, Vec2{x3, y3}, Vec2{x4, y4}};
    }
    x5 = cx;
    y5 = cy;
    radarPhase += kSweepStep;
    // The phase runs 0, 8 and so on up to 360, then returns to 0 because 368 is over: 46 calls a
    // turn.
    if (radarPhase > 360) radarPhase = 0;
}

Color DrawRadius::DrawnColor() const {
    Color c{Mathf::Clamp01(radarColor.r), Mathf::Clamp01(radarColor.g), Mathf::Clamp01(radarColor.b),
            Mathf::Clamp01(radarColor.a)};
    return mat ? c * mat->color : c;
}

bool DrawRadius::WorldBounds(Rect& bounds) const {
    // It covers the screen, wherever the camera looks.
    constexpr float huge = 1e9f;
    bounds = {-huge, -huge, 2 * huge, 2 * huge};
    return true;
}

void DrawRadius::Draw(RenderContext& context) {
    if (!mat) {
        // Said once, not at every frame.
        if (!warnedMaterial_) Log::Error("Please Assign a material on the inspector");
        warnedMaterial_ = true;
        return;
    }
    drawRadar({0.5f, 0.5f}, 0.02f, 0.4f);
    const float w = static_cast<float>(context.device().OutputWidth());
    const float h = static_cast<float>(context.device().OutputHeight());
    const Color color = DrawnColor();
    vertices_.clear();
    indices_.clear();
    for (const auto& quad : quads_) {
        // Taken before the four corners go in, so the indices point at this quad's own vertices.
        // At 1920 by 1080 the point (0.5, 0.7) lands on pixel (960, 324).
        int base = static_cast<int>(vertices_.size());
        // Normalised coordinates grow upward; output pixels grow downward.
        for (Vec2 p : quad) vertices_.push_back({{p.x * w, (1 - p.y) * h}, color, {0, 0}});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    context.AddTriangles(nullptr, mat->blendMode, vertices_, indices_);
}
