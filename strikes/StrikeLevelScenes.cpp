/*
 * Adds the strike manager and the strike panel to the tower level scene, and registers that scene
 * builder with the tower kinds and strikes.
 */
#include "strikes/StrikeLevelScenes.h"

#include <memory>

#include "strikes/EngineStrike.h"
#include "strikes/StrikePanel.h"
#include "strikes/StrikeTemplates.h"
#include "towers/TowerTemplates.h"

void StrikeLevelSceneBuilder::AddStrikeManager() {
    strikes_ = CreateTagged<EngineStrike>("EngineStrike");
}

void StrikeLevelSceneBuilder::AddPanels(EngineLevel& engine) {
    TowerLevelSceneBuilder::AddPanels(engine);
    // Needs the manager from AddStrikeManager; without it no panel is built.
    if (strikes_) StrikePanel::Build(engine, *strikes_, StrikeTemplates::AimedKinds());
}

void RegisterStrikeLevelScenes() {
    RegisterLevelScenes(std::make_shared<StrikeLevelSceneBuilder>());
    RegisterTowerKinds();
    RegisterStrikes();
}
