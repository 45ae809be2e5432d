#pragma once
#include "engine/ui/LayoutGroup.h"

// The children in a grid of equal cells, filled row by row (or column by column) from a corner.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    // Columns or rows with a fixed constraint (at least 1).
    int constraintCount = 2;

    void SetLayout(RectTransform& self, Rect rect) override;
    Vec2 PreferredSize(RectTransform& self) override;

private:
    // Columns and rows for a number of children inside a size.
    void CellCounts(int childCount, Vec2 size, int& columns, int& rows) const;
};
