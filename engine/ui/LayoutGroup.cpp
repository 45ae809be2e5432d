/*
 * Supplies what concrete groups share: choosing the children, aligning a block and writing child
 * rectangles. Positions count from the left or top edge, and SetChildAlongAxis converts them to
 * anchored coordinates.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/LayoutElement.h"

void LayoutGroup::ApplyNow() {
    RectTransform& self = rectTransform();
    SetLayout(self, self.rect());
    self.Apply();
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeInHierarchy() || o.IsDestroying()) continue;
        auto* rt = RectTransform::Of(o);
        if (!rt) continue;
        auto* element = LayoutElement::Of(o);
        if (element && element->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? AnchorFractionX(childAlignment) : AnchorFractionFromTop(childAlignment);
}

float LayoutGroup::StartOffset(int axis, float available, float required) const {
    float requiredWithPadding = required + (axis == 0 ? padding.horizontal() : padding.vertical());
    float surplus = available - requiredWithPadding;
    // Available 300, required 200, left 10 and right 30 leave 60; at alignment 0.5 the block
    // starts at 10 + 30 = 40.
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    if (axis == 0) {
        if (size < 0) size = child.sizeDelta.x;
        child.anchorMin.x = child.anchorMax.x = 0;
        child.sizeDelta.x = size;
        child.anchoredPosition.x = position + size * child.pivot.x;
    } else {
        if (size < 0) size = child.sizeDelta.y;
        child.anchorMin.y = child.anchorMax.y = 1;
        child.sizeDelta.y = size;
        // The anchor is the top edge and y points up, hence the minus sign. Position 20, size 50
        // and pivot 0.5 give -(20 + 25) = -45.
        child.anchoredPosition.y = -(position + size * (1 - child.pivot.y));
    }
}
