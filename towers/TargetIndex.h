#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class UnitEnemy;

// A grid over the enemies of the level's target lists, made again in each fixed step in which a
// tower searches, so that a search looks only at the enemies near it. It only narrows the walk:
// the candidates come back in list order and each tower tests them exactly as a walk of the whole
// list would. It sits on the level engine's object and ends with it.
class TargetIndex : public Component {
public:
    // Lists shorter than this are walked whole.
    static constexpr size_t MinimumListSize = 64;
    // World units of a grid cell.
    static constexpr float CellSize = 4;
    // Extra reach for enemies that moved after the grid was made in this step.
    static constexpr float Margin = 1;

    // The list indices of the enemies of `list` that may lie within `radius` of `center`, in
    // ascending order; false when the list should be walked whole (short, or changed since the
    // grid was made in a way the grid cannot follow).
    bool Query(const std::vector<Ref<UnitEnemy>>& list, Vec2 center, float radius, std::vector<int>& out);

    // The index of the level engine's object (made when first asked for).
    static TargetIndex* Of(Component& level);

private:
    struct Grid {
        int64_t step = -1;
        size_t size = 0;
        std::vector<UnitEnemy*> units;
        std::unordered_map<int64_t, std::vector<int>> cells;
    };
    void Build(const std::vector<Ref<UnitEnemy>>& list, Grid& grid);
    static int64_t Key(int cx, int cy) { return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cy); }
    std::unordered_map<const void*, Grid> grids_;
};
