#include "towers/EngineTower.h"

#include <vector>

#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "core/TowerDataCheck.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "level/EngineLevel.h"
#include "towers/Tower.h"

void EngineTower::BindToRegistry() {
    Managers::engineTower = this;
}

void EngineTower::Startup() {
    status_ = ManagerStatus::Initializing;
    Dictionary_TowerData.clear();
    if (DataManager* dm = Managers::dataManager.Get()) {
        try {
            dm->CopyDictionaryTowerData(Dictionary_TowerData);
        } catch (const std::exception& e) {
            Log::Error(std::string(e.what()) + "; the tower kinds after it are not offered");
        }
    }
    TowerDataCheck::RemoveIncompleteKinds(Dictionary_TowerData);
    // A kind is made from the template of its own name.
    Dictionary_TowerTemplate.clear();
    for (const auto& [kind, data] : Dictionary_TowerData)
        if (Templates::Exists(kind)) Dictionary_TowerTemplate.Add(kind, kind);
    selectedTower = nullptr;
    _DictionarySpriteTargetPriority = {{SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR, spriteTargetIconAir},
                                       {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, spriteTargetIconGround},
                                       {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA, spriteTargetIconSea}};
    status_ = ManagerStatus::Started;
}

std::string EngineTower::TargetPriorityIcon(SEARCH_TARGET_PRIMARY kind) const {
    auto it = _DictionarySpriteTargetPriority.find(kind);
    return it == _DictionarySpriteTargetPriority.end() ? std::string() : it->second;
}

void EngineTower::TowerCreateHandler(IUnitBase* unitItem, bool isShowRadar) {
    if (!unitItem) return;
    // Towers, projectiles and enemies are all components: the unit's object is its component's.
    auto* component = dynamic_cast<Component*>(unitItem);
    GameObject* object = component ? component->gameObject() : nullptr;
    if (!object) return;
    DataManager::NumberOfTower += 1;
    std::string uniqueName = object->name() + std::to_string(DataManager::NumberOfTower);
    unitItem->SetUniqueName(uniqueName);
    object->SetName(uniqueName);
    Dictionary_RuntimeTower.Remove(uniqueName);
    Dictionary_RuntimeTower.Add(uniqueName, unitItem);
    Tower* tower = unitItem->_Tower();
    if (!tower) return;
    if (!tower->isLoadedGame) {
        if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playSound(audio->SOUND_PLACEMENT);
        if (EngineLevel* level = Managers::engineLevel.Get())
            level->AddMoney(-static_cast<int>(tower->CurrentValue("Price")));
        tower->InitAfter(UnitStatus::Working);
        tower->SetUpgradeTower();
    }
    if (isShowRadar) {
        tower->ShowBaseRadius();
        tower->ShowRadius();
    } else {
        tower->HideRadius();
        tower->HideBaseRadius();
    }
}

void EngineTower::TowerRemoveHandler(IUnitBase* unitItem) {
    if (!unitItem) return;
    IUnitBase** held = Dictionary_RuntimeTower.Find(unitItem->UniqueName());
    if (held && *held == unitItem) Dictionary_RuntimeTower.Remove(unitItem->UniqueName());
}

void EngineTower::TowerButtonClickHandler(IUnitBase* towerItem) {
    EngineLevel* level = Managers::engineLevel.Get();
    if (!towerItem || (level && (level->isGameOver || level->isOptions))) return;
    Tower* tower = towerItem->_Tower();
    if (!tower) return;
    Tower* old = selectedTower.Get();
    if (old && old != tower) {
        if (!(level && level->isPause)) old->HideBaseRadius();
        old->HideRadius();
    }
    selectedTower = tower;
    tower->ShowBaseRadius();
    tower->ShowRadius();
    if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playSound(audio->SOUND_BUTTON_TOWER_SELECTED);
}

void EngineTower::TowerUpgradeCompleteHandler(IUnitBase* towerItem) {
    (void)towerItem;  // the voice and the panel refresh come with the tower panel
}

void EngineTower::TowerHellFireStatusHandler(IUnitBase* towerItem) {
    (void)towerItem;  // the panel refresh comes with the tower panel
}

void EngineTower::GlobalHellFire(const std::string& towerName) {
    // Collected first: a tower's hell fire may change the registry.
    std::vector<Tower*> towers;
    for (const auto& [name, unit] : Dictionary_RuntimeTower)
        if (Tower* t = unit->_Tower(); t && t->UnitName == towerName) towers.push_back(t);
    bool fired = false;
    for (Tower* t : towers)
        if (t->CheckCurrentTarget() && t->StatusHellFire == HELLFIRE_STATUS::AVAILABLE && !t->isStartHellFire &&
            t->status() == UnitStatus::Working) {
            t->TowerHellFire();
            fired = true;
        }
    EngineAudio* audio = Managers::engineAudio.Get();
    if (fired && audio) audio->playVoice(audio->VOICE_HELLFIRE);
}

void EngineTower::ButtonClick_HellFire() {
    Tower* tower = selectedTower.Get();
    if (!tower || tower->StatusHellFire != HELLFIRE_STATUS::AVAILABLE || tower->isStartHellFire) return;
    if (EngineLevel* level = Managers::engineLevel.Get(); level && status_ == ManagerStatus::Started)
        level->ToGameLog("hellfire", tower->UnitName, tower->VirtualPosition);
    tower->TowerHellFire();
    if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playVoice(audio->VOICE_HELLFIRE);
}

void EngineTower::OnDestroy() {
    Dictionary_RuntimeTower.clear();
}
