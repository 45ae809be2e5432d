/*
 * Narrows a tower's enemy search to the grid cells around a point. Query keeps one grid for each
 * list address and has Build fill it again when the fixed step, the list's size or its last enemy
 * has changed, then collects the indices from the cells in reach. On false the contents of out
 * mean nothing and the caller walks the whole list.
 */
#include "towers/TargetIndex.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "level/UnitEnemy.h"

TargetIndex* TargetIndex::Of(Component& level) {
    GameObject* object = level.gameObject();
    if (TargetIndex* index = object->GetComponent<TargetIndex>()) return index;
    return object->AddComponent<TargetIndex>();
}

void TargetIndex::Build(const std::vector<Ref<UnitEnemy>>& list, Grid& grid) {
    grid.step = Time::fixedStepCount();
    grid.size = list.size();
    grid.units.resize(list.size());
    for (auto& [key, cell] : grid.cells) cell.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        UnitEnemy* unit = list[i].Get();
        grid.units[i] = unit;
        if (!unit) continue;
        // floor keeps the cells even across zero: x = -1 goes to cell -1, where a plain cast would
        // put it in cell 0 with x = 1.
        int cx = static_cast<int>(std::floor(unit->VirtualPosition.x / CellSize));
        int cy = static_cast<int>(std::floor(unit->VirtualPosition.y / CellSize));
        grid.cells[Key(cx, cy)].push_back(static_cast<int>(i));
    }
}

bool TargetIndex::Query(const std::vector<Ref<UnitEnemy>>& list, Vec2 center, float radius, std::vector<int>& out) {
    out.clear();
    // The negated test turns down NaN as well as a negative radius.
    if (list.size() < MinimumListSize || !(radius >= 0) || radius > 1e6f) return false;
    Grid& grid = grids_[&list];
    // Enemies join at the end of a list: a new last one means the list changed since the grid was made.
    if (grid.step != Time::fixedStepCount() || grid.size != list.size() || list.back().Get() != grid.units.back())
        Build(list, grid);
    float reach = radius + Margin;
    // Centre 10 and radius 5 reach from 4 to 16 with the margin, which is cells 1 to 4.
    int x0 = static_cast<int>(std::floor((center.x - reach) / CellSize));
    int x1 = static_cast<int>(std::floor((center.x + reach) / CellSize));
    int y0 = static_cast<int>(std::floor((center.y - reach) / CellSize));
    int y1 = static_cast<int>(std::floor((center.y + reach) / CellSize));
    for (int cx = x0; cx <= x1; ++cx)
        for (int cy = y0; cy <= y1; ++cy) {
            auto it = grid.cells.find(Key(cx, cy));
            if (it == grid.cells.end()) continue;
            for (int i : it->second) {
                // The list changed under the grid (a removal shifted it): walk it whole.
                if (list[static_cast<size_t>(i)].Get() != grid.units[static_cast<size_t>(i)]) return false;
                out.push_back(i);
            }
        }
    // Cells are visited column by column, so the indices need sorting back into list order.
    std::sort(out.begin(), out.end());
    return true;
}
