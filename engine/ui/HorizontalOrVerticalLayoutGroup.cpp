/*
 * Shares a rectangle's length among children in a row or column, handling each axis on its own.
 * ChildSizes gives a child's minimum, preferred and flexible sizes, TotalsAlongAxis combines them,
 * and SetChildrenAlongAxis turns them into positions. Along the group's direction sizes add up;
 * across it each child is fitted separately. Axis 0 is horizontal and axis 1 vertical throughout.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/LayoutElement.h"

namespace {

float ElementValue(const LayoutElement* e, float LayoutElement::*field) { return e ? e->*field : -1.f; }

}  // namespace

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child,
                                                                                    int axis) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    Sizes s;
    if (!control) {
        // A child that keeps its own size can neither shrink nor grow, so minimum and preferred
        // are equal. SetChildAlongAxis leaves this length unchanged when given no size, so
        // repeated passes read the same value.
        s.min = s.preferred = axis == 0 ? child.sizeDelta.x : child.sizeDelta.y;
    } else {
        const auto* e = LayoutElement::Of(*child.gameObject());
        float min = ElementValue(e, axis == 0 ? &LayoutElement::minWidth : &LayoutElement::minHeight);
        float preferred = ElementValue(e, axis == 0 ? &LayoutElement::preferredWidth : &LayoutElement::preferredHeight);
        float flexible = ElementValue(e, axis == 0 ? &LayoutElement::flexibleWidth : &LayoutElement::flexibleHeight);
        // An unset size is -1 and becomes 0 here; preferred is then raised to the minimum if it is
        // smaller.
        s.min = std::max(0.f, min);
        s.preferred = std::max(s.min, preferred);
        s.flexible = std::max(0.f, flexible);
    }
    // Applies even to children whose size is not controlled: their slot grows and they are aligned
    // within it.
    if (expand) s.flexible = std::max(s.flexible, 1.f);
    return s;
}

HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::TotalsAlongAxis(
    const std::vector<RectTransform*>& children, int axis) const {
    float padding = axis == 0 ? this->padding.horizontal() : this->padding.vertical();
    // True when the axis runs across the group's direction: the vertical axis of a row or the
    // horizontal axis of a column.
    bool alongOtherAxis = isVertical_ != (axis == 1);
    Totals t{padding, padding, 0};
    for (RectTransform* child : children) {
        Sizes s = ChildSizes(*child, axis);
        if (alongOtherAxis) {
            t.min = std::max(s.min + padding, t.min);
            t.preferred = std::max(s.preferred + padding, t.preferred);
            t.flexible = std::max(s.flexible, t.flexible);
        } else {
            t.min += s.min + spacing;
            t.preferred += s.preferred + spacing;
            t.flexible += s.flexible;
        }
    }
    // The loop added a gap after every child, so the last one comes off. Lengths 50 and 70 with
    // spacing 10 and padding 20 give 20 + 60 + 80 - 10 = 150.
    if (!alongOtherAxis && !children.empty()) {
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(const std::vector<RectTransform*>& children, int axis,
                                                         float size) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = AlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical_ != (axis == 1);
    float padding = axis == 0 ? this->padding.horizontal() : this->padding.vertical();
    if (alongOtherAxis) {
        float inner = size - padding;
        for (RectTransform* child : children) {
            Sizes s = ChildSizes(*child, axis);
            // A flexible child fills the space inside the padding, while others stop at their
            // preferred size. With size 100, padding 20 and preferred 50, the result is 80 or 50.
            float required = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
            float start = StartOffset(axis, size, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                float own = axis == 0 ? child->sizeDelta.x : child->sizeDelta.y;
                // Aligns the unchanged child within its slot: 50 long in a slot of 80, at
                // alignment 0.5, it moves by 15.
                SetChildAlongAxis(*child, axis, start + (required - own) * alignment);
            }
        }
        return;
    }
    Totals totals = TotalsAlongAxis(children, axis);
    float position = axis == 0 ? this->padding.left : this->padding.top;
    float flexibleMultiplier = 0;
    float surplus = size - totals.preferred;
    if (surplus > 0) {
        // With nobody to take the surplus, the whole block is aligned instead. StartOffset adds
        // the padding itself, so it is taken out of the total first.
        if (totals.flexible == 0) position = StartOffset(axis, size, totals.preferred - padding);
        else flexibleMultiplier = surplus / totals.flexible;
    }
    float minMaxLerp = 0;
    // Below the preferred total, children shrink towards their minimum by the same fraction:
    // minimum 100, preferred 200 and size 150 give 0.5. The check avoids dividing by zero when
    // both totals are equal.
    if (totals.min != totals.preferred) minMaxLerp = Mathf::Clamp01((size - totals.min) / (totals.preferred - totals.min));
    for (RectTransform* child : children) {
        Sizes s = ChildSizes(*child, axis);
        float childSize = s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            float own = axis == 0 ? child->sizeDelta.x : child->sizeDelta.y;
            SetChildAlongAxis(*child, axis, position + (childSize - own) * alignment);
        }
        // Advances by the slot, not the child's own length, so uncontrolled children keep their
        // shares of the space.
        position += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform& self, Rect rect) {
    (void)self;
    std::vector<RectTransform*> children = LayoutChildren();
    SetChildrenAlongAxis(children, 0, rect.width);
    SetChildrenAlongAxis(children, 1, rect.height);
}

Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self) {
    (void)self;
    std::vector<RectTransform*> children = LayoutChildren();
    return {TotalsAlongAxis(children, 0).preferred, TotalsAlongAxis(children, 1).preferred};
}
