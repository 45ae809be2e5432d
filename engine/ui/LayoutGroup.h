#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiBehaviour.h"

// Space kept free inside a rectangle's edges, in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Places the active children of its object (in sibling order) inside its rectangle. Children it
// places are anchored to the group's top-left corner.
class LayoutGroup : public UiBehaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    UiRole role() const override { return UiRole::LayoutGroup; }

    // Sets the children's rectangles inside `rect`, the group's rectangle in its own units.
    virtual void SetLayout(RectTransform& self, Rect rect) = 0;
    // The size the children need with the padding (for a size fitter).
    virtual Vec2 PreferredSize(RectTransform& self) = 0;

    // Places the children now (the canvas pass does it every frame).
    void ApplyNow();

protected:
    // The children the group places: active, with a rectangle, not ignoring the layout.
    std::vector<RectTransform*> LayoutChildren() const;
    float AlignmentOnAxis(int axis) const;
    // The start of a block `required` long (without padding) aligned inside `available`.
    float StartOffset(int axis, float available, float required) const;
    // Places a child along one axis from the group's left or top edge; a negative size keeps
    // the child's own.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size = -1);
};
