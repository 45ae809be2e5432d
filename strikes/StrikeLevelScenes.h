#pragma once
#include "towers/TowerLevelScenes.h"

class EngineStrike;

// The level scene with its towers and its strikes: the towers' parts, the strike manager, the
// strike panel's buttons with their kind managers, and the strikes' blasts.
class StrikeLevelSceneBuilder : public TowerLevelSceneBuilder {
protected:
    void AddStrikeManager() override;
    void AddPanels(EngineLevel& engine) override;

private:
    // The strike manager of the scene being built.
    EngineStrike* strikes_ = nullptr;
};

// Registers the level scenes with their towers and strikes, the tower kinds and the strikes.
void RegisterStrikeLevelScenes();
