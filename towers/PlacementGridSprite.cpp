/*
 * Turns a level's packed grid, one bit per cell, into a picture and hangs it under the level
 * data's object. Build registers a painter under the level's sprite name and gives that name to
 * the renderer of a new child object, while Paint makes the pixels. Both work out the column and
 * row counts by the same formula, which must stay the same in both or the picture shifts off the
 * map.
 */
#include "towers/PlacementGridSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "level/DataLevel.h"

namespace {

constexpr int kCells = 1024;
constexpr float kCellsPerUnit = 16;

// Rows are packed 1024 cells wide whatever the map's size, lowest bit first: column 3 of row 1 is
// bit 1027, so byte 128, bit 3. A cell past the end of the string counts as blocked.
bool Buildable(const std::string& grid, int column, int row) {
    const size_t i = static_cast<size_t>(column) + static_cast<size_t>(row) * kCells;
    return i / 8 < grid.size() && ((static_cast<unsigned char>(grid[i / 8]) >> (i % 8)) & 1u);
}

}  // namespace

std::string PlacementGridSprite::SpriteName(const std::string& levelKey) {
    return "placement_grid_" + levelKey;
}

Image PlacementGridSprite::Paint(const std::string& grid, Vec2 mapSize) {
    const int columns = std::clamp(static_cast<int>(std::ceil(mapSize.x * kCellsPerUnit)), 1, kCells);
    const int rows = std::clamp(static_cast<int>(std::ceil(mapSize.y * kCellsPerUnit)), 1, kCells);
    Image image(columns, rows);
    const Pixel blocked = Pixel::FromColor(Blocked);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (!Buildable(grid, column, row)) image.At(column, rows - 1 - row) = blocked;
    return image;
}

void PlacementGridSprite::Build(DataLevel& data, const std::string& levelKey) {
    if (data.BinaryGrid.empty() || data.SpriteGrid) return;
    const std::string name = SpriteName(levelKey);
    // The painter captures copies of the grid and size, so it does not need the level data when it
    // runs.
    const std::string grid = data.BinaryGrid;
    const Vec2 mapSize = data.MapSize;
    Sprites::Library().Register(name, [grid, mapSize] { return Paint(grid, mapSize); }, {0.5f, 0.5f}, kCellsPerUnit);
    GameObject* object = GameObject::Create("SpriteGrid", &data.transform());
    // The picture's centre is the map's: it starts at the map's lower-left corner.
    const int columns = std::clamp(static_cast<int>(std::ceil(mapSize.x * kCellsPerUnit)), 1, kCells);
    const int rows = std::clamp(static_cast<int>(std::ceil(mapSize.y * kCellsPerUnit)), 1, kCells);
    // Cells are rounded up, so the centre can lie slightly off zero: a map 10.03 wide takes 161
    // columns, and x is -5.015 + 5.03125 = 0.01625.
    object->transform().SetPosition({-mapSize.x * 0.5f + columns / (2 * kCellsPerUnit),
                                     -mapSize.y * 0.5f + rows / (2 * kCellsPerUnit)});
    auto* renderer = object->AddComponent<SpriteRenderer>();
    renderer->SetSprite(name);
    // Over the ground, the water and the trees, under every tower.
    renderer->sortingOrder = 5;
    data.SpriteGrid = object;
    object->SetActive(false);
}
