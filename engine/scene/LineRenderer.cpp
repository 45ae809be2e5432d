/*
 * Turns the stored points into placed, sized and coloured ones and hands them to the context as a
 * polyline. WorldBounds builds them into a shared buffer and marks it fresh; the next Draw uses
 * that buffer once and clears the mark. A Draw with no WorldBounds before it builds the points
 * itself.
 */
#include "engine/scene/LineRenderer.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/scene/RenderContext.h"

void LineRenderer::SetPositionCount(int count) {
    count = std::max(count, 0);
    // Growing an empty line fills it with default points, as there is no last one to copy.
    Vec2 fill = positions_.empty() ? Vec2{} : positions_.back();
    positions_.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, Vec2 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("line renderer \"" + name() + "\": point " + std::to_string(index) + " of " +
                     std::to_string(positionCount()) + " does not exist");
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vec2 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::BuildPoints(std::vector<PolylinePoint>& out) const {
    out.clear();
    size_t n = positions_.size();
    if (n == 0) return;
    const Transform& t = transform();
    float widthScale = 1;
    // The object's placement, found once for all the points; each point then takes the sums of
    // Transform::Placement::TransformPoint, with the turn's cosine and sine worked out once.
    const bool placed = !useWorldSpace && !t.isTiltedInChain();
    Transform::Placement place;
    Vec2 turn{1, 0};
    if (!useWorldSpace) {
        place = t.worldPlacement();
        widthScale = (std::fabs(place.scale.x) + std::fabs(place.scale.y)) / 2;
        // As Vec2::Rotated takes them.
        const float radians = place.angle * 0.017453292f;
        turn = {std::cos(radians), std::sin(radians)};
    }
    along_.assign(n, 0.f);
    // Lengths are measured on the points as given, before placement, so an uneven object scale
    // does not shift the blend along the line.
    for (size_t i = 1; i < n; ++i) along_[i] = along_[i - 1] + Vec2::Distance(positions_[i - 1], positions_[i]);
    float total = along_[n - 1];
    // A list of any other length is ignored whole, not used for the points it covers.
    bool ownWidths = widths.size() == n, ownColors = colors.size() == n;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // Points at x = 0, 1 and 4 get 0, 0.25 and 1. When all points coincide the index spreads
        // the blend instead, and a single point takes the start values.
        float f = total > 0 ? along_[i] / total : (n > 1 ? float(i) / float(n - 1) : 0.f);
        PolylinePoint p;
        if (useWorldSpace) {
            p.position = positions_[i];
        } else if (placed) {
            Vec2 v{positions_[i].x * place.scale.x, positions_[i].y * place.scale.y};
            p.position = place.position + Vec2{v.x * turn.x - v.y * turn.y, v.x * turn.y + v.y * turn.x};
        } else {
            // With a tilt in the parent chain, the flat scale, turn and shift above do not apply,
            // so each point goes through the transform.
            p.position = t.TransformPoint(positions_[i]);
        }
        p.width = (ownWidths ? widths[i] : Mathf::Lerp(startWidth, endWidth, f)) * widthScale;
        p.color = ownColors ? colors[i] : Color::Lerp(startColor, endColor, f);
        out.push_back(p);
    }
}

bool LineRenderer::WorldBounds(Rect& bounds) const {
    BuildPoints(points_);
    // Set before the early return, as the buffer is up to date even for a line too short to have
    // bounds.
    pointsBuilt_ = true;
    if (points_.size() < 2) return false;
    float minX = points_[0].position.x, maxX = minX, minY = points_[0].position.y, maxY = minY, wide = 0;
    for (const PolylinePoint& p : points_) {
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        minY = std::min(minY, p.position.y);
        maxY = std::max(maxY, p.position.y);
        wide = std::max(wide, p.width);
    }
    // Mitred joints reach out up to three half widths.
    float margin = wide * 1.5f;
    bounds = {minX - margin, minY - margin, maxX - minX + 2 * margin, maxY - minY + 2 * margin};
    return true;
}

void LineRenderer::Draw(RenderContext& context) {
    if (!pointsBuilt_) BuildPoints(points_);
    // The points or the transform may change before the next Draw, so the buffer serves one Draw
    // only.
    pointsBuilt_ = false;
    context.AddPolyline(points_, loop, blendMode);
}
