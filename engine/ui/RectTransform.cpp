/*
 * Turns anchors, pivot, size and anchored position into a local position for the transform, and
 * answers where the resulting rectangle lies in its own, world and screen units. Sizes are worked
 * out on demand by walking up the parents until a canvas root supplies a fixed size. Writes to the
 * fields reach the transform only through Place, run by Apply for a whole subtree or by
 * ApplyInParent for one object. Place also remembers where it last put the transform, to notice
 * moves made by other code.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace {

RectTransform* ParentRect(const Component& c) {
    Transform* parent = c.transform().parent();
    return parent ? RectTransform::Of(parent->gameObject()) : nullptr;
}

float& At(Vec2& v, RectTransform::Axis axis) { return axis == RectTransform::Axis::Horizontal ? v.x : v.y; }

}  // namespace

RectTransform* RectTransform::Of(const GameObject& object) {
    return object.rectTransform();
}

// A part already listed is ignored, which keeps groupParts_ equal to the number of canvas groups
// in the list.
void RectTransform::Join(UiBehaviour* part) {
    if (std::find(parts_.begin(), parts_.end(), part) != parts_.end()) return;
    parts_.push_back(part);
    if (part->role() == UiRole::CanvasGroup) ++groupParts_;
}

// The count drops only if the part was really in the list, so leaving twice cannot push it below
// the true number.
void RectTransform::Leave(UiBehaviour* part) {
    if (std::erase(parts_, part) > 0 && part->role() == UiRole::CanvasGroup) --groupParts_;
}

// Parts can outlive this rectangle, so their back pointers are cleared before the list goes.
void RectTransform::OnDestroy() {
    for (UiBehaviour* part : parts_) part->joined_ = nullptr;
    parts_.clear();
    groupParts_ = 0;
}

Vec2 RectTransform::ParentSize() const {
    if (isCanvasRoot) return canvasSize;
    RectTransform* parent = ParentRect(*this);
    return parent ? parent->size() : Vec2{};
}

Vec2 RectTransform::size() const {
    if (isCanvasRoot) return canvasSize;
    Vec2 p = ParentSize();
    // With anchors 0 to 1 in a parent 200 wide, a sizeDelta of -20 gives 180. Without a parent
    // rectangle the span counts as zero and sizeDelta is the whole size.
    return {(anchorMax.x - anchorMin.x) * p.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * p.y + sizeDelta.y};
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::SetSize(Vec2 s) {
    if (isCanvasRoot) {
        sizeDelta = s;
        return;
    }
    Vec2 p = ParentSize();
    // The inverse of size(): to be 150 wide in a parent 200 wide with anchors 0 to 1, sizeDelta
    // becomes -50.
    sizeDelta = {s.x - (anchorMax.x - anchorMin.x) * p.x, s.y - (anchorMax.y - anchorMin.y) * p.y};
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    Vec2 s = size();
    At(s, axis) = value;
    SetSize(s);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
    Apply();
}

void RectTransform::SetAnchor(Vec2 anchor, Vec2 pivotPoint) {
    // Read before the anchors change, since size() depends on them. Once both anchors coincide
    // their span is zero, so this size can be stored as sizeDelta unchanged.
    Vec2 s = size();
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    sizeDelta = s;
    Apply();
}

Vec2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, size 100
// and position 0, going from -50 to -30 gives size 80 and position 10, so offsetMax stays 50. Only
// the fields change; the transform follows at the next placement.
void RectTransform::SetOffsetMin(Vec2 value) {
    Vec2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vec2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vec2{offset.x * pivot.x, offset.y * pivot.y};
}

void RectTransform::Place(Rect pr) {
    if (isCanvasRoot) return;
    // Someone else moved the transform since it was placed: the anchored position takes that move.
    Vec2 current = transform().localPosition();
    // On the first placement there is no earlier position to compare with, so the transform's
    // initial position is not mistaken for a move.
    if (placed_ && current != placedAt_) anchoredPosition += current - placedAt_;
    // The anchor reference point, in the parent's units relative to the parent's pivot.
    Vec2 minCorner{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
    Vec2 maxCorner{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
    // The pivot sits at the anchors' span interpolated by the pivot, plus the offset.
    Vec2 anchorSpanPivot{minCorner.x + (maxCorner.x - minCorner.x) * pivot.x,
                         minCorner.y + (maxCorner.y - minCorner.y) * pivot.y};
    placedAt_ = anchorSpanPivot + anchoredPosition;
    placed_ = true;
    transform().SetLocalPosition(placedAt_);
}

void RectTransform::ApplyInParent(Rect parentRect) { Place(parentRect); }

void RectTransform::Apply() {
    if (!isCanvasRoot) {
        // Without a parent rectangle the transform stays where it is, but the children are still
        // placed.
        if (RectTransform* parent = ParentRect(*this)) Place(parent->rect());
    }
    for (Transform* child : transform().children())
        if (auto* rt = Of(child->gameObject())) rt->Apply();
}

void RectTransform::GetWorldCorners(Vec2 corners[4]) const {
    Rect r = rect();
    const Vec2 local[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
    const Transform& t = transform();
    if (t.isTiltedInChain()) {
        for (int i = 0; i < 4; ++i) corners[i] = t.TransformPoint(local[i]);
        return;
    }
    // The placement found once for the four corners.
    const Transform::Placement placement = t.worldPlacement();
    for (int i = 0; i < 4; ++i) corners[i] = placement.TransformPoint(local[i]);
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
    Vec2 local = transform().InverseTransformPoint(world);
    Rect r = rect();
    return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
    Canvas* c = canvas();
    if (!c) return false;
    Vec2 world;
    if (!c->ScreenToWorld(screen, world)) return false;
    local = transform().InverseTransformPoint(world);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    if (!ScreenPointToLocal(screen, local)) return false;
    Rect r = rect();
    return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

Rect RectTransform::ScreenRect() const {
    Canvas* c = canvas();
    if (!c) return {};
    Vec2 corners[4];
    GetWorldCorners(corners);
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 w : corners) {
        Vec2 s;
        // One corner the canvas cannot project makes the whole result empty, rather than bounds
        // built from the remaining corners.
        if (!c->WorldToScreen(w, s)) return {};
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::SetAnchorsToScreenArea(Rect area, Vec2 screenSize) {
    if (screenSize.x <= 0 || screenSize.y <= 0) return;
    // An area from 0 to 900 on a screen 1000 wide gives anchors 0 and 0.9; the zeroed offsets then
    // make the rectangle match it exactly.
    anchorMin = {area.x / screenSize.x, area.y / screenSize.y};
    anchorMax = {area.XMax() / screenSize.x, area.YMax() / screenSize.y};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
    Apply();
}
