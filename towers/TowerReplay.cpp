// The towers' actions of the action-log replay: building again and the tower panel's commands.
#include "towers/TowerReplay.h"

#include <cmath>
#include <exception>
#include <vector>

#include "core/ButtonData.h"
#include "core/EngineAudio.h"
#include "towers/EngineTower.h"
#include "core/Managers.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "level/EngineLevel.h"
#include "towers/Tower.h"

namespace {

std::string PointText(Vec2 p) {
    return "(" + ToStringInvariant(p.x) + ", " + ToStringInvariant(p.y) + ")";
}

// Why a logged point cannot be a tower's, or empty.
std::string PointFault(Vec2 point) {
    // Has to come before the range test: comparisons with NaN are false, so such a point would
    // pass as being on the map.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return "its point is not a pair of finite numbers";
    EngineLevel* level = Managers::engineLevel.Get();
    // Without a level a map of 64 by 64 is assumed.
    const Vec2 map = level ? level->GetMapSize() : Vec2{64, 64};
    // The map is centred on the origin: at a width of 64, x = 32 is still accepted and 32.5 is
    // not.
    if (std::fabs(point.x) > map.x / 2 || std::fabs(point.y) > map.y / 2)
        return "its point " + PointText(point) + " is off the map";
    return "";
}

}  // namespace

// Repeats a logged purchase without the drag: it checks the kind, the point and the buy button,
// makes the tower from its template, sets it up and hands it to the manager. Every refusal returns
// early and leaves no tower behind.
void TowerReplay::Build(const std::string& kind, Vec2 point) {
    EngineTower* manager = Managers::engineTower.Get();
    EngineLevel* level = Managers::engineLevel.Get();
    if (!manager || !level) return;
    TowerData* row = manager->Dictionary_TowerData.Find(kind);
    if (!row) {
        Log::Debug("action log: \"build\" of \"" + kind + "\", a kind this level does not offer; nothing built");
        return;
    }
    if (std::string fault = PointFault(point); !fault.empty()) {
        Log::Error("action log: \"build\" of \"" + kind + "\": " + fault + "; skipped");
        return;
    }
    ButtonData* buy = row->btnData.Get();
    Button* button = buy ? buy->btn.Get() : nullptr;
    // Refuses silently when the buy button is missing, not interactable or already pressed, or the
    // money is short. The price is only compared here, not deducted.
    if (!button || !button->interactable() || row->isButtonPress || level->GetMoney() < row->Price) return;
    const std::string* templateName = manager->Dictionary_TowerTemplate.Find(kind);
    if (!templateName || !Templates::Exists(*templateName)) {
        Log::Error("action log: \"build\" of \"" + kind + "\": the kind has no template; skipped");
        return;
    }
    if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playSound(audio->SOUND_BUILDING);
    // Declared outside the try block so that the catch can remove a tower whose setup failed
    // halfway.
    Tower* tower = nullptr;
    try {
        GameObject* object = Templates::Instantiate(*templateName, point, 0);
        tower = object ? object->GetComponent<Tower>() : nullptr;
        if (!tower) {
            // The template did make an object, just not a tower, so it must not stay in the scene.
            if (object) GameObject::Destroy(object);
            Log::Error("action log: \"build\" of \"" + kind + "\": its template makes no tower; skipped");
            return;
        }
        // TowerCommand later finds the tower by this name and position, so both have to hold the
        // logged values.
        tower->UnitName = kind;
        tower->VirtualPosition = point;
        tower->Init();
    } catch (const std::exception& error) {
        if (tower) {
            // Marked as removed before Destroy, so code that checks the status does not take it
            // for a working tower.
            tower->SetStatus(UnitStatus::Remove);
            GameObject::Destroy(tower->gameObject());
        }
        Log::Error("action log: \"build\" of \"" + kind + "\" at " + PointText(point) + ": the tower cannot be set up (" +
                   error.what() + "); skipped");
        return;
    }
    // Reached only when Init did not throw, so the manager never receives a half-built tower from
    // here.
    manager->TowerCreateHandler(tower, false);
}

// Runs a logged panel command on every tower of the kind at the point, by selecting each in turn
// and calling the panel's handler. When no tower matches, nothing happens and nothing is logged.
void TowerReplay::TowerCommand(const std::string& command, const std::string& kind, Vec2 point, int slot) {
    EngineTower* manager = Managers::engineTower.Get();
    if (!manager) return;
    if (std::string fault = PointFault(point); !fault.empty()) {
        Log::Error("action log: \"" + command + "\" of \"" + kind + "\": " + fault + "; skipped");
        return;
    }
    // The towers are taken first: a sale changes the registry, and every matching tower is sold.
    std::vector<Ref<Tower>> matching;
    for (const auto& [name, unit] : manager->Dictionary_RuntimeTower) {
        Tower* tower = unit ? unit->_Tower() : nullptr;
        if (tower && tower->UnitName == kind && EngineLevel::IsReplayPointMatch(tower->VirtualPosition, point))
            matching.push_back(tower);
    }
    for (const Ref<Tower>& ref : matching) {
        // Resolved again for each tower, because a command run on an earlier one may have removed
        // it.
        Tower* tower = ref.Get();
        if (!tower) continue;
        // Checked per tower against its own list: with three entries, slots 0 to 2 pass and 3 is
        // skipped, while the other towers still get the command.
        if (command == "set priority" &&
            (slot < 0 || slot >= static_cast<int>(tower->SearchTargetTypeList.size()))) {
            Log::Error("action log: \"set priority\" of \"" + kind + "\" at " + PointText(point) + ": slot " +
                       std::to_string(slot) + " is not one of its " +
                       std::to_string(tower->SearchTargetTypeList.size()) + " slots; skipped");
            continue;
        }
        // The handlers take no tower and work on selectedTower, so it is swapped for the call and
        // restored afterwards. Holding the old selection as a Ref gives null instead of a dangling
        // pointer if the command removed that tower.
        Ref<Tower> selected = manager->selectedTower;
        manager->selectedTower = tower;
        const bool known = RunPanelCommand(*manager, command, slot);
        manager->selectedTower = selected.Get();
        // The command is the same for all the towers, so one error is enough and the rest are not
        // tried.
        if (!known) {
            Log::Error("action log: \"" + command + "\" is no tower command; skipped");
            return;
        }
    }
}

// The result tells whether the command name is known, not whether the handler achieved anything:
// an upgrade refused by its handler still returns true.
bool TowerReplay::RunPanelCommand(EngineTower& manager, const std::string& command, int slot) {
    // The panel's own handlers, so a replayed action meets the same checks and charges as the
    // player's; they log nothing while the replay runs.
    using Handler = void (EngineTower::*)();
    static const std::pair<const char*, Handler> handlers[] = {
        {"set optimal", &EngineTower::ButtonClick_Optimal},     {"set nearesttower", &EngineTower::ButtonClick_NearestTower},
        {"set nearestpath", &EngineTower::ButtonClick_NearestPath}, {"set strong", &EngineTower::ButtonClick_Strong},
        {"set weak", &EngineTower::ButtonClick_Weak},           {"hellfire", &EngineTower::ButtonClick_HellFire},
        {"upgrade", &EngineTower::ButtonClick_Upgrade},         {"sale", &EngineTower::ButtonClick_Sale},
    };
    // Names must match exactly, including case and spaces.
    for (const auto& [name, handler] : handlers)
        if (command == name) {
            (manager.*handler)();
            return true;
        }
    // Kept out of the table because its handler needs the slot, whose range TowerCommand has
    // already checked.
    if (command == "set priority") {
        manager.ButtonClick_TowerChangePriorityTargetType(slot);
        return true;
    }
    return false;
}
