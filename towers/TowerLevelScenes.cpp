/*
 * Extends the base level scene: each override runs the base step first, then adds its tower part.
 * AddTowerManager has to run before AddPanels, which dereferences the manager stored in towers_.
 * Registration installs this builder together with the tower kinds.
 */
#include "towers/TowerLevelScenes.h"

#include <memory>

#include "towers/EngineTower.h"
#include "towers/PlacementGridSprite.h"
#include "towers/TowerBar.h"
#include "towers/TowerPanelBuilder.h"
#include "towers/TowerTemplates.h"

void TowerLevelSceneBuilder::AddGridParts(DataLevel& data, const std::string& key) {
    LevelSceneBuilder::AddGridParts(data, key);
    PlacementGridSprite::Build(data, key);
}

void TowerLevelSceneBuilder::AddTowerManager() {
    LevelSceneBuilder::AddTowerManager();
    towers_ = CreateTagged<EngineTower>("EngineTower");
}

void TowerLevelSceneBuilder::AddPanels(EngineLevel& engine) {
    LevelSceneBuilder::AddPanels(engine);
    TowerBar::Build(engine, *towers_);
    TowerPanelBuilder::Build(engine, *towers_);
}

void RegisterTowerLevelScenes() {
    RegisterLevelScenes(std::make_shared<TowerLevelSceneBuilder>());
    RegisterTowerKinds();
}
