#pragma once
#include <string>

#include "level/LevelScenes.h"

class EngineTower;

// The level scene with its towers: the level's own parts, the placement grid's picture, the tower
// manager, the tower bar and the tower panel.
class TowerLevelSceneBuilder : public LevelSceneBuilder {
protected:
    void AddGridParts(DataLevel& data, const std::string& key) override;
    void AddTowerManager() override;
    void AddPanels(EngineLevel& engine) override;

private:
    // The tower manager of the scene being built.
    EngineTower* towers_ = nullptr;
};

// Registers the level scenes with their towers, and the tower kinds.
void RegisterTowerLevelScenes();
