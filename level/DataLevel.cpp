/*
 * Fits the level scene to the player's graphics options and tells how much money a level starts
 * with. Start launches a routine that waits for the data manager and then runs
 * ApplyGraphicsOptions once, so it does not pick up options changed later. StartCash settles the
 * level's name and leaves the amount to the table in StartCashOf.
 */
#include "level/DataLevel.h"

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/SceneManager.h"
#include "level/PathLevel.h"

void DataLevel::BindToRegistry() {
    Managers::dataLevel = this;
}

void DataLevel::Start() {
    StartRoutine(ApplyGraphicsOptionsOnceStarted());
}

Routine DataLevel::ApplyGraphicsOptionsOnceStarted() {
    // The options are the player's, read by the data manager's start-up.
    auto started = [] {
        // Looked up afresh on each check, since the manager may not be registered yet when the
        // level starts.
        DataManager* dm = Managers::dataManager.Get();
        return dm && dm->status() == ManagerStatus::Started;
    };
    while (!started()) co_await Wait::Frame();
    ApplyGraphicsOptions();
}

void DataLevel::ApplyGraphicsOptions() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm || dm->status() != ManagerStatus::Started) return;
    const UserDataList& options = dm->UserData;
    if (!options.EnableLeaves)
        for (const Ref<ParticleSystem>& leaves : LeavesObjectsList)
            if (ParticleSystem* ps = leaves.Get()) ps->Stop();
    // Without a plain sprite's name the water keeps its look instead of being given an empty one.
    if (!options.EnableWater && SpriteWater && !SpriteDefault.empty()) SpriteWater->SetSprite(SpriteDefault);
    if (GameObject* trees = SpriteTrees.Get(); trees && options.TreesAlpha < 1) {
        // At 0 or below the whole group is switched off; a value in between, say 0.4, goes into
        // each tree's colour, and 1 or more changes nothing.
        if (options.TreesAlpha <= 0) {
            trees->SetActive(false);
        } else {
            for (SpriteRenderer* tree : trees->GetComponentsInChildren<SpriteRenderer>(true))
                tree->color = tree->color.WithAlpha(options.TreesAlpha);
        }
    }
}

int DataLevel::StartCashOf(std::string_view levelName) {
    struct Entry {
        std::string_view name;
        int money;
    };
    static constexpr Entry table[] = {
        {"Level 01", 80},  {"Level 04", 120}, {"Level 05", 100}, {"Level 06", 100},   {"Level 07", 150},
        {"Level 08", 85},  {"Level 09", 100}, {"Level 12", 250}, {"Level 14", 300},   {"Level 15", 120},
        {"Level 16", 50},  {"Level 17", 160}, {"Level 21", 110}, {"Level 22", 200},   {"Level 23", 200},
        {"Level 24", 20},  {"Level 26", 100}, {"Level 30", 100}, {"Level 35", 250},   {"Level 39", 150},
        {"Level 51", 300}, {"Level 54", 250}, {"Level 57", 190}, {"Level 71 a", 100}, {"Level 72", 200},
    };
    // Names must match letter for letter: "Level 71 a" gives 100, while "Level 71" falls through
    // to 50.
    for (const Entry& e : table)
        if (e.name == levelName) return e.money;
    return 50;
}

int DataLevel::StartCash() {
    // The first call fixes the name, so later calls keep using it even after another scene has
    // become active.
    if (CurrentLevelName.empty()) CurrentLevelName = SceneManager::ActiveSceneName();
    return StartCashOf(CurrentLevelName);
}

void DataLevel::DumpState(nlohmann::json& fields) const {
    fields["MapSize"] = {MapSize.x, MapSize.y};
    fields["CountWaves"] = CountWaves;
    fields["Difficulty"] = {Difficulty_Easy_Value, Difficulty_Medium_Value, Difficulty_Hard_Value,
                            Difficulty_Nightmare_Value};
    fields["roads"] = DictionaryPathLevel.size();
    fields["BinaryGridBytes"] = BinaryGrid.size();
}
