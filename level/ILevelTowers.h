#pragma once
#include <string>
#include <vector>

#include "core/IGameManager.h"
#include "engine/Math.h"
#include "level/LevelSaveDocument.h"

class Tower;

// The tower manager as the level engine reaches it (Managers::levelTowers): its part of the
// set-up, of money changes, of the pause and of map presses, the damage credit of a hit, and its
// parts of the per-wave save and of the action-log replay.
class ILevelTowers : public IGameManager {
public:
    // The level's set-up: the placement grid of the level and the buy buttons.
    virtual void InitGridMap() = 0;
    // The level money changed: the buy buttons follow it.
    virtual void EventChangeMoney() = 0;
    // Whether the tower registry holds anything (towers or a strike's fireballs).
    virtual bool HasTowers() const = 0;
    // A press on the bare map: closes the tower panel and deselects the selected tower.
    virtual void OnMapPress() = 0;
    // A hit of `tower` took `dealt` health: counted into the tower's damage total.
    virtual void CreditTowerDamage(Tower& tower, float dealt) = 0;

    // ---- per-wave save ----
    // One record per entry of Dictionary_RuntimeTower, in the registry's order, leaving out what
    // is not a tower (a strike's fireballs) and towers whose status is Remove.
    virtual std::vector<TowerSaveRecord> GetTowers() const = 0;
    // Whether a saved tower may stand where the save puts it; false with the reason. Asked for
    // every tower before anything is restored, so a save with a misplaced tower is refused whole.
    virtual bool CheckTower(const TowerSaveRecord& record, std::string& error) const = 0;
    // Re-creates one tower; false, with nothing done, for a kind the level does not offer (it is
    // skipped).
    virtual bool RestoreTower(const TowerSaveRecord& record) = 0;

    // ---- action-log replay ----
    // They run inside the level engine's fixed step with isActionReplay set, so what they log is
    // not logged again. An action whose preconditions fail does nothing, silently.
    // "build": when the kind is offered, its buy button exists, is interactable and is not being
    // dragged, and the level money covers its Price: the build sound, the kind's template at the
    // point with no rotation, UnitName and VirtualPosition, Init() and TowerCreateHandler(tower,
    // false), which charges the price. The grid is not consulted.
    virtual void ReplayBuild(const std::string& kind, Vec2 point) = 0;
    // A tower panel command ("upgrade", "hellfire", "sale", "set optimal", "set nearesttower",
    // "set nearestpath", "set strong", "set weak", "set priority" with `slot`) on every tower of
    // Dictionary_RuntimeTower, in its order, of that kind whose logical position matches the point
    // (EngineLevel::IsReplayPointMatch): the selection is remembered, the tower selected, the
    // panel's handler run and the selection restored. "sale" notes the towers during the walk
    // and sells them after it.
    virtual void ReplayTowerCommand(const std::string& command, const std::string& kind, Vec2 point, int slot) = 0;
};
