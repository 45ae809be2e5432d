#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

// The replayed actions of the action log that belong to the tower manager, the strike manager
// and the shop. Each manager fills its own when it starts; an action left empty is not replayed.
// They run inside the level engine's fixed step with isActionReplay set, so what they log is not
// logged again. An action whose preconditions fail does nothing, silently.
struct LevelReplayHooks {
    // "build": when Dictionary_TowerData has the kind, its buy button exists, is interactable
    // and is not being dragged, and the level money covers its Price: the build sound, the kind's
    // template at the point with no rotation, UnitName and VirtualPosition, Init() and
    // TowerCreateHandler(tower, false), which charges the price. The grid is not consulted.
    std::function<void(const std::string& kind, Vec2 point)> Build;
    // A tower panel command ("upgrade", "hellfire", "sale", "set optimal", "set nearesttower",
    // "set nearestpath", "set strong", "set weak", "set priority" with `slot`) on every tower of
    // Dictionary_RuntimeTower, in its order, of that kind whose logical position matches the point
    // (EngineLevel::IsReplayPointMatch): the selection is remembered, the tower selected, the
    // panel's handler run and the selection restored. "sale" notes the towers during the walk
    // and sells them after it.
    std::function<void(const std::string& command, const std::string& kind, Vec2 point, int slot)> TowerCommand;
    // "airstrike": when the kind's owned list is not empty, its first strike: DeleteStrikeBase
    // started on the level engine, UpgradeStrike with the strike's own UpgradeLevel, then
    // Launching(points[0], points[1]) with two points, else Launching(points[0]).
    std::function<void(const std::string& kind, const std::vector<Vec2>& points)> AirStrike;
    // "buy weapons" and "buy coins": the shop's ButtonClick_BuyWeapons and ButtonClick_BuyCoins.
    std::function<void(const std::string& item)> BuyWeapons;
    std::function<void(const std::string& item)> BuyCoins;
};
