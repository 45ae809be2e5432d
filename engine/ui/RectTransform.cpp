#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"

namespace {

RectTransform* ParentRect(const Component& c) {
    Transform* parent = c.transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

}  // namespace

Vec2 RectTransform::ParentSize() const {
    if (isCanvasRoot) return canvasSize;
    RectTransform* parent = ParentRect(*this);
    return parent ? parent->size() : Vec2{};
}

Vec2 RectTransform::size() const {
    if (isCanvasRoot) return canvasSize;
    Vec2 p = ParentSize();
    return {(anchorMax.x - anchorMin.x) * p.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * p.y + sizeDelta.y};
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::SetSize(Vec2 s) {
    Vec2 p = ParentSize();
    sizeDelta = {s.x - (anchorMax.x - anchorMin.x) * p.x, s.y - (anchorMax.y - anchorMin.y) * p.y};
    Apply();
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
    Apply();
}

void RectTransform::SetAnchor(Vec2 anchor, Vec2 pivotPoint) {
    Vec2 s = size();
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    sizeDelta = s;
    Apply();
}

void RectTransform::Apply() {
    if (!isCanvasRoot) {
        if (RectTransform* parent = ParentRect(*this)) {
            // The anchor reference point, in the parent's units relative to the parent's pivot.
            Rect pr = parent->rect();
            Vec2 minCorner{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
            Vec2 maxCorner{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
            // The pivot sits at the anchors' span interpolated by the pivot, plus the offset.
            Vec2 anchorSpanPivot{minCorner.x + (maxCorner.x - minCorner.x) * pivot.x,
                                 minCorner.y + (maxCorner.y - minCorner.y) * pivot.y};
            transform().SetLocalPosition(anchorSpanPivot + anchoredPosition);
        }
    }
    for (Transform* child : transform().children())
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->Apply();
}

void RectTransform::GetWorldCorners(Vec2 corners[4]) const {
    Rect r = rect();
    const Transform& t = transform();
    corners[0] = t.TransformPoint({r.x, r.y});
    corners[1] = t.TransformPoint({r.x, r.YMax()});
    corners[2] = t.TransformPoint({r.XMax(), r.YMax()});
    corners[3] = t.TransformPoint({r.XMax(), r.y});
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
    Vec2 local = transform().InverseTransformPoint(world);
    Rect r = rect();
    return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}
