// The tower manager's part of the level engine's work: what the level asks of it through
// Managers::levelTowers.
#include "core/Managers.h"
#include "level/EngineLevel.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"
#include "towers/TowerReplay.h"
#include "towers/TowerSaveHooks.h"

// Makes this manager the one the level reaches; a later Awake of another manager would replace it.
void EngineTower::Awake() {
    Managers::levelTowers = this;
}

// A press on the map closes the right panel and drops the selection, except that a tower still
// initializing stays selected.
void EngineTower::OnMapPress() {
    if (rightPanelIsEnable()) rightPanelHide();
    Tower* selected = selectedTower.Get();
    if (!selected || selected->status() == UnitStatus::Initializing) return;
    EngineLevel* level = Managers::engineLevel.Get();
    // During a pause the base radius stays visible while the fire radius is still hidden.
    if (!(level && level->isPause)) selected->HideBaseRadius();
    selected->HideRadius();
    selectedTower = nullptr;
}

void EngineTower::CreditTowerDamage(Tower& tower, float dealt) {
    tower.SetDamageLog(tower.DamageLog() + dealt);
}

std::vector<TowerSaveRecord> EngineTower::GetTowers() const {
    return TowerSaveHooks::GetTowers();
}

bool EngineTower::CheckTower(const TowerSaveRecord&, std::string&) const {
    return true;
}

// The hooks do the restoring, and their result goes back to the caller unchanged.
bool EngineTower::RestoreTower(const TowerSaveRecord& record) {
    return TowerSaveHooks::RestoreTower(record);
}

void EngineTower::ReplayBuild(const std::string& kind, Vec2 point) {
    TowerReplay::Build(kind, point);
}

void EngineTower::ReplayTowerCommand(const std::string& command, const std::string& kind, Vec2 point, int slot) {
    TowerReplay::TowerCommand(command, kind, point, slot);
}
