#pragma once
#include "engine/ui/LayoutGroup.h"

// Children in one row or one column with spacing; optionally their sizes too, sharing the space
// left over among the flexible ones.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // The group sets the children's widths or heights (from their layout elements).
    bool childControlWidth = false;
    bool childControlHeight = false;
    // Children take a share of the space left over (when the group sets their size).
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void SetLayout(RectTransform& self, Rect rect) override;
    Vec2 PreferredSize(RectTransform& self) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : isVertical_(vertical) {}

private:
    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    struct Totals {
        float min = 0, preferred = 0, flexible = 0;
    };
    Sizes ChildSizes(RectTransform& child, int axis) const;
    Totals TotalsAlongAxis(const std::vector<RectTransform*>& children, int axis) const;
    void SetChildrenAlongAxis(const std::vector<RectTransform*>& children, int axis, float size) const;

    bool isVertical_;
};
