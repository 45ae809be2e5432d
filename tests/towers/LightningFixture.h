#pragma once
#include <string>

#include "TowerFixture.h"
#include "engine/Transform.h"
#include "engine/scene/LineRenderer.h"
#include "towers/Lightning.h"
#include "towers/LightningRenderer.h"

// The working test level with lightning towers: bought (placed and built as a drop does it) or
// restored from a save as the level load does it, and the tower table's row to change first.
struct LightningLevelTest : TowerLevelTest {
    static constexpr const char* kKind = "TOWER_LIGHTNING";

    // The lightning row the tower manager builds towers from.
    OrderedMap<std::string, std::string>& Row() { return manager->Dictionary_TowerData.at(kKind).Dictionary_Data; }

    Lightning* Bought(Vec2 at, int stage = 0) { return Built<Lightning>(kKind, at, stage); }

    // A tower re-created from a saved wave at a stage, as the level load does it.
    Lightning* Restored(Vec2 at, int stage, UnitStatus status = UnitStatus::Working) {
        GameObject* object = Templates::Instantiate(kKind, at);
        auto* tower = object->GetComponent<Lightning>();
        tower->UnitName = kKind;
        tower->UpgradeStage = stage;
        tower->SetStatus(status);
        tower->isLoadedGame = true;
        tower->Init();
        manager->TowerCreateHandler(tower, false);
        return tower;
    }

    // One frame of drawing work after the shots: the bolts follow their ends.
    void Frame() { world.StepFrames(1, 0.02); }

    static Vec2 At(GameObject* node) { return node->transform().position(); }
};
