#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// The rectangle of a user-interface object inside its parent's rectangle: anchors (fractions of
// the parent's rectangle), a pivot (a fraction of its own), a size relative to the anchors and an
// anchored position. It places its object's transform at the pivot, in the parent's units.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchor reference point.
    Vec2 anchoredPosition{};
    // The size beyond the anchors' own span (the whole size when both anchors coincide).
    Vec2 sizeDelta{100, 100};

    // The rectangle in this object's own units, relative to its pivot.
    Rect rect() const;
    Vec2 size() const;
    void SetSize(Vec2 size);
    // Fills the parent's rectangle.
    void Stretch();
    // Anchors and pivot at one point of the parent (0..1 each), the size kept.
    void SetAnchor(Vec2 anchor, Vec2 pivotPoint);

    // The parent's rectangle size (a canvas root's is its canvas size).
    Vec2 ParentSize() const;
    // Places the transform from the anchors, pivot and position, then the children.
    void Apply();
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec2 corners[4]) const;
    // Whether a world point lies inside the (possibly turned) rectangle.
    bool ContainsWorldPoint(Vec2 world) const;

    // Set by a canvas on its own root rectangle.
    bool isCanvasRoot = false;
    Vec2 canvasSize{};

    void Awake() override { Apply(); }
};
