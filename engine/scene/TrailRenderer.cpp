#include "engine/scene/TrailRenderer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/RenderContext.h"

void TrailRenderer::Clear() {
    points_.clear();
    hasHead_ = false;
}

Vec2 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    now_ = Time::time();
}

void TrailRenderer::LateUpdate() {
    now_ = Time::time();
    float life = std::max(time, 0.f);
    // Drop faded points, but keep the newest faded one while a younger one follows it: the
    // tail is cut exactly where the age reaches `time`, so it shrinks smoothly.
    while (points_.size() >= 2 && now_ - points_[1].laid >= life) points_.erase(points_.begin());
    if (points_.size() == 1 && now_ - points_[0].laid >= life && !emitting) points_.clear();

    Vec2 p = transform().position();
    // The head ages from the last time the object moved, so a trail left standing fades whole.
    if (!hasHead_ || Vec2::Distance(head_, p) > 1e-6f) headLaid_ = now_;
    hasHead_ = emitting;
    head_ = p;
    if (!emitting) return;
    float step = std::max(minVertexDistance, 1e-4f);
    if (points_.empty() || Vec2::Distance(points_.back().position, p) >= step) points_.push_back({p, now_});
}

void TrailRenderer::BuildPoints(std::vector<PolylinePoint>& out) const {
    out.clear();
    float life = std::max(time, 1e-6f);
    auto at = [&](Vec2 position, double age) {
        float f = Mathf::Clamp01(float(age / life));
        out.push_back({position, Mathf::Lerp(startWidth, endWidth, f), Color::Lerp(startColor, endColor, f)});
    };
    for (size_t i = 0; i < points_.size(); ++i) {
        double age = now_ - points_[i].laid;
        if (age < life) {
            at(points_[i].position, age);
            continue;
        }
        // The faded tail point: cut the segment to the next point (or the head) where the age
        // reaches `time`.
        Vec2 next = head_;
        double nextAge = now_ - headLaid_;
        if (i + 1 < points_.size()) {
            next = points_[i + 1].position;
            nextAge = now_ - points_[i + 1].laid;
        } else if (!hasHead_) {
            continue;
        }
        if (nextAge >= life) continue;
        float cut = float((age - life) / std::max(age - nextAge, 1e-9));
        at(Vec2::Lerp(points_[i].position, next, cut), life);
    }
    double headAge = now_ - headLaid_;
    if (hasHead_ && headAge < life && (out.empty() || Vec2::Distance(out.back().position, head_) > 1e-5f))
        at(head_, headAge);
    if (out.size() < 2) out.clear();
}

bool TrailRenderer::WorldBounds(Rect& bounds) const {
    BuildPoints(built_);
    builtFresh_ = true;
    if (built_.empty()) return false;
    float minX = built_[0].position.x, maxX = minX, minY = built_[0].position.y, maxY = minY;
    for (const PolylinePoint& p : built_) {
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        minY = std::min(minY, p.position.y);
        maxY = std::max(maxY, p.position.y);
    }
    float margin = std::max(startWidth, endWidth) * 1.5f;
    bounds = {minX - margin, minY - margin, maxX - minX + 2 * margin, maxY - minY + 2 * margin};
    return true;
}

void TrailRenderer::Draw(RenderContext& context) {
    if (!builtFresh_) BuildPoints(built_);
    builtFresh_ = false;
    context.AddPolyline(built_, false, blendMode);
}

void TrailRenderer::DumpState(nlohmann::json& fields) const { fields["trailPoints"] = positionCount(); }
