#pragma once
#include <string>

#include "engine/Math.h"

class EngineTower;

// The towers' part of the action-log replay: a logged "build" places the tower again and a
// logged tower command ("upgrade", "hellfire", "sale", the five "set" modes, "set priority") is
// carried out on the towers of that kind at the logged point, as the player's own action was.
// Both run inside the level engine's replay step, so nothing they do is logged again. An action
// whose conditions do not hold now (money short, no such tower there) does nothing; an entry that
// cannot describe an action (a point that is no number or lies off the map, a priority slot the
// tower does not have) is skipped with a logged error.
class TowerReplay {
public:
    // "build": when the tower manager offers the kind, its buy button exists, is interactable and
    // is not being dragged, and the level money covers its Price: the build sound, the kind's
    // template at the point, UnitName and VirtualPosition, Init and TowerCreateHandler(tower,
    // false), which charges the price and starts the construction. The grid is not consulted.
    static void Build(const std::string& kind, Vec2 point);
    // A tower command on every registered tower of the kind whose logical position matches the
    // point (EngineLevel::IsReplayPointMatch), in the registry's order: the selection is kept, the
    // tower selected, the command carried out and the selection given back. Towers to be sold
    // are sold after the walk.
    static void TowerCommand(const std::string& command, const std::string& kind, Vec2 point, int slot);
    // Runs a command on the manager's selected tower through the tower panel's own handler.
    // False when the command is none of the tower commands.
    static bool RunPanelCommand(EngineTower& manager, const std::string& command, int slot);
};
