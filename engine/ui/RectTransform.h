#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/ui/UiBehaviour.h"

// The rectangle of a user-interface object inside its parent's rectangle: anchors (fractions of
// the parent's rectangle), a pivot (a fraction of its own), a size relative to the anchors and an
// anchored position. It places its object's transform at the pivot, in the parent's units.
//
// The fields may be changed at any time; the canvas places every rectangle again before it
// handles pointers and before it draws (Apply does it at once). When other code moves the
// transform itself (an easing of the local position), the anchored position follows that move.
class RectTransform final : public UiBehaviour {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchor reference point.
    Vec2 anchoredPosition{};
    // The size beyond the anchors' own span (the whole size when both anchors coincide).
    Vec2 sizeDelta{100, 100};

    UiRole role() const override { return UiRole::Rect; }

    // The rectangle in this object's own units, relative to its pivot.
    Rect rect() const;
    Vec2 size() const;
    // Sets the whole size, keeping the anchors.
    void SetSize(Vec2 size);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Fills the parent's rectangle.
    void Stretch();
    // Anchors and pivot at one point of the parent (0..1 each), the size kept.
    void SetAnchor(Vec2 anchor, Vec2 pivotPoint);

    // The lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);

    // The parent's rectangle size (a canvas root's is its canvas size).
    Vec2 ParentSize() const;
    // Places the transform from the anchors, pivot and position, then the children.
    void Apply();
    // Places only this transform, inside a parent rectangle already known (the canvas pass).
    void ApplyInParent(Rect parentRect);

    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec2 corners[4]) const;
    // Whether a world point lies inside the (possibly turned) rectangle.
    bool ContainsWorldPoint(Vec2 world) const;
    // A screen point (pixels from the top-left, y down) in this rectangle's own units; false when
    // the object is on no canvas or the canvas cannot see that point.
    bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
    // Whether a screen point lies inside the rectangle.
    bool ContainsScreenPoint(Vec2 screen) const;
    // The rectangle's bounds on the screen (x, y the top-left corner, in pixels).
    Rect ScreenRect() const;

    // Anchors that cover a part of the screen (pixels from the lower-left corner, as safe areas
    // are given), for a rectangle directly under a screen canvas.
    void SetAnchorsToScreenArea(Rect area, Vec2 screenSize);

    // Set by a canvas on its own root rectangle.
    bool isCanvasRoot = false;
    Vec2 canvasSize{};

    // The rectangle of an object, or null (quicker than GetComponent).
    static RectTransform* Of(const GameObject& object);
    // The awake user-interface components of its object that have a role, in waking order.
    const std::vector<UiBehaviour*>& parts() const { return parts_; }
    // Whether any of them is a canvas group (the walks that look for groups pass the others by).
    bool holdsGroups() const { return groupParts_ > 0; }

    void Awake() override { Apply(); }
    void OnDestroy() override;

private:
    friend class UiBehaviour;
    void Join(UiBehaviour* part);
    void Leave(UiBehaviour* part);

    std::vector<UiBehaviour*> parts_;
    int groupParts_ = 0;
    void Place(Rect parentRect);

    Vec2 placedAt_{};
    bool placed_ = false;
};
