/*
 * Lays children out in equal cells by turning each index into a column and a row. CellCounts
 * decides how many cells fit or are required, and both SetLayout and PreferredSize build on it.
 * SetLayout then aligns the block of used cells inside the padding and writes each child's
 * position and size through the base class.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

void GridLayoutGroup::CellCounts(int n, Vec2 size, int& columns, int& rows) const {
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = count;
        // Rounds up so that a part-filled row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
        // rows.
        rows = n > 0 ? (n + columns - 1) / columns : 1;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        columns = n > 0 ? (n + rows - 1) / rows : 1;
    } else {
        // A row of cells has one gap fewer than cells, so one spacing is added before dividing by
        // cell plus gap. Width 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3; the small
        // extra keeps rounding from turning that into 2.
        float w = size.x - padding.horizontal() + spacing.x + 0.001f;
        float h = size.y - padding.vertical() + spacing.y + 0.001f;
        // A step of zero or less would make the division meaningless, so the count becomes huge
        // and callers clamp it to the children present.
        columns = cellSize.x + spacing.x <= 0 ? 1 << 30 : std::max(1, int(std::floor(w / (cellSize.x + spacing.x))));
        rows = cellSize.y + spacing.y <= 0 ? 1 << 30 : std::max(1, int(std::floor(h / (cellSize.y + spacing.y))));
    }
}

void GridLayoutGroup::SetLayout(RectTransform& self, Rect rect) {
    (void)self;
    std::vector<RectTransform*> children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns = 1, rows = 1;
    CellCounts(n, {rect.width, rect.height}, columns, rows);

    // The low bit of the corner value means right and the high bit means lower, as the enum's
    // numbering sets out.
    int corner = static_cast<int>(startCorner);
    int cornerX = corner % 2;
    int cornerY = corner / 2;
    int cellsPerMainAxis, actualColumns, actualRows;
    if (startAxis == StartAxis::Horizontal) {
        cellsPerMainAxis = columns;
        actualColumns = std::clamp(columns, 1, n);
        // Limits the block to lines that hold children, so alignment does not count empty ones.
        actualRows = std::clamp(rows, 1, (n + cellsPerMainAxis - 1) / cellsPerMainAxis);
    } else {
        cellsPerMainAxis = rows;
        actualRows = std::clamp(rows, 1, n);
        actualColumns = std::clamp(columns, 1, (n + cellsPerMainAxis - 1) / cellsPerMainAxis);
    }
    Vec2 required{actualColumns * cellSize.x + (actualColumns - 1) * spacing.x,
                  actualRows * cellSize.y + (actualRows - 1) * spacing.y};
    Vec2 start{StartOffset(0, rect.width, required.x), StartOffset(1, rect.height, required.y)};

    for (int i = 0; i < n; ++i) {
        int x, y;
        if (startAxis == StartAxis::Horizontal) {
            x = i % cellsPerMainAxis;
            y = i / cellsPerMainAxis;
        } else {
            x = i / cellsPerMainAxis;
            y = i % cellsPerMainAxis;
        }
        // Mirrors the column for a right-hand corner: with 3 columns, index 0 lands in column 2.
        if (cornerX == 1) x = actualColumns - 1 - x;
        if (cornerY == 1) y = actualRows - 1 - y;
        SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

Vec2 GridLayoutGroup::PreferredSize(RectTransform& self) {
    int n = static_cast<int>(LayoutChildren().size());
    int columns = 1, rows = 1;
    if (constraint == Constraint::Flexible) {
        // As wide as the rectangle allows, as many rows as that takes.
        Rect r = self.rect();
        CellCounts(n, {r.width, r.height}, columns, rows);
        // At least one column even without children, so an empty group still asks for one cell
        // plus padding.
        columns = std::clamp(columns, 1, std::max(1, n));
        rows = n > 0 ? (n + columns - 1) / columns : 1;
    } else {
        CellCounts(n, {}, columns, rows);
    }
    return {padding.horizontal() + columns * cellSize.x + std::max(0, columns - 1) * spacing.x,
            padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}
