// The placement grid and the placement test of the tower manager.
#include <cmath>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"

namespace {

// 1024 cells at 16 per unit cover 64 units a side, the same size MapSizeOfLevel falls back to.
constexpr int kGridCells = 1024;
constexpr float kCellsPerUnit = 16;

bool CanvasAnimates() {
    DataManager* dm = Managers::dataManager.Get();
    return dm && dm->UserData.EnableCanvasAnimate;
}

bool PointerOver(const UiImage& panel, Vec2 screen) {
    const RectTransform* rt = RectTransform::Of(*panel.gameObject());
    return rt && panel.gameObject()->activeInHierarchy() && rt->ContainsScreenPoint(screen);
}

// The running level's size wins over the stored level data, and 64 by 64 stands in when neither is
// present.
Vec2 MapSizeOfLevel() {
    if (EngineLevel* level = Managers::engineLevel.Get()) return level->GetMapSize();
    if (DataLevel* data = Managers::dataLevel.Get()) return data->MapSize;
    return {64, 64};
}

}  // namespace

// An absent or empty level grid leaves BitsGridByteArray as it was.
void EngineTower::InitGridMap() {
    DataLevel* data = Managers::dataLevel.Get();
    if (data && !data->BinaryGrid.empty()) BitsGridByteArray = data->BinaryGrid;
}

// Moves the origin from the map's centre to its corner, then scales to cells. On a map 64 wide, x
// = -32 gives column 0, x = 0 gives 512 and x = 32 gives 1024, one past the last column.
Vec2 EngineTower::GridCell(Vec2 position, Vec2 mapSize) {
    return {(position.x + mapSize.x * 0.5f) * kCellsPerUnit, (position.y + mapSize.y * 0.5f) * kCellsPerUnit};
}

bool EngineTower::CheckGridArray(float x, float y) const {
    // NaN would slip through the range comparisons below, and turning it into an integer is
    // undefined, so it is refused first.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    // Each axis is tested on its own: a column past the right edge must not read the next row's
    // first cells (nor a column below 0 the previous row's last).
    const float column = std::trunc(x), row = std::trunc(y);
    if (column < 0 || column >= kGridCells || row < 0 || row >= kGridCells) return false;
    // Cells lie row by row, one bit each, lowest bit first: column 10, row 2 is cell 2058, which
    // is bit 2 of byte 257. A cell beyond a short array counts as closed.
    const long long i = static_cast<long long>(column) + static_cast<long long>(row) * kGridCells;
    const size_t byte = static_cast<size_t>(i / 8);
    if (byte >= BitsGridByteArray.size()) return false;
    return (static_cast<unsigned char>(BitsGridByteArray[byte]) >> (i % 8)) & 1u;
}

Vec2 EngineTower::PointerScreenPosition() {
    if (Input::touchCount() > 0) return Input::GetTouch(0).position;
    return Input::mousePosition();
}

bool EngineTower::CheckContainsPanelWeapon(Vec2 cPoint) const {
    (void)cPoint;
    if (!CanvasAnimates()) return false;
    const Vec2 pointer = PointerScreenPosition();
    for (const Ref<UiImage>& ref : ImageUIPanel) {
        const UiImage* panel = ref.Get();
        if (!panel) continue;
        const std::string& name = panel->gameObject()->name();
        if ((name == "Panel_Strike" || name == "Panel_Down_Towers") && PointerOver(*panel, pointer)) return true;
    }
    return false;
}

bool EngineTower::CheckSetTowerOnMap(Tower* tower, bool isCheckPanel) {
    if (!tower || !Managers::dataLevel) return false;
    // Colours the tower's radius by the result, so each exit after this point goes through it.
    auto verdict = [tower](bool pass) {
        tower->setTowerRadiusColor(pass ? tower->radarSuccess : tower->radarError);
        return pass;
    };

    if (isCheckPanel && CanvasAnimates()) {
        const Vec2 pointer = PointerScreenPosition();
        for (const Ref<UiImage>& ref : ImageUIPanel)
            if (const UiImage* panel = ref.Get(); panel && PointerOver(*panel, pointer)) return verdict(false);
    }

    const DataLevel* data = Managers::dataLevel.Get();
    if (data->BinaryGrid.empty() || BitsGridByteArray.empty()) return verdict(false);

    const Vec2 centre = GridCell(tower->VirtualPosition, MapSizeOfLevel());
    if (!CheckGridArray(centre.x, centre.y)) return verdict(false);

    const float* ownRadius = tower->Dictionary_CurrentValue.Find("baseRadius");
    const float baseRadius = ownRadius ? *ownRadius : 0;
    // The base radius in cells: 1.5 units become 24.
    const float r = baseRadius * kCellsPerUnit;
    float angle = 0;
    // Samples the rim of the base at eight points, 45 degrees (0.7853982 radians) apart; the
    // centre was tested above.
    for (int k = 0; k < 8; ++k) {
        const float px = centre.x + r * std::cos(angle);
        const float py = centre.y + r * std::sin(angle);
        // Keeps the rim at least one cell from the low edges. A point at exactly 1024 passes here
        // and is refused by CheckGridArray.
        if (py < 1 || px < 1 || px > kGridCells || py > kGridCells) return verdict(false);
        if (!CheckGridArray(px, py)) return verdict(false);
        angle += 0.7853982f;
    }

    for (const auto& [name, unit] : Dictionary_RuntimeTower) {
        Tower* other = unit ? unit->_Tower() : nullptr;
        // The tower being placed may already be registered and must not block itself.
        if (!other || other == tower) continue;
        const float* otherRadius = other->Dictionary_CurrentValue.Find("baseRadius");
        const float spacing = baseRadius + (otherRadius ? *otherRadius : 0);
        // Bases may touch: radii 1 and 1.5 need a distance of 2.5, and exactly 2.5 passes.
        if ((tower->VirtualPosition - other->VirtualPosition).Length() < spacing) return verdict(false);
    }
    return verdict(true);
}
