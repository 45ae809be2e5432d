#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/ButtonData.h"
#include "towers/EngineTower.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "tests/level/LevelSceneFixture.h"
#include "towers/Tower.h"
#include "towers/TowerSaveHooks.h"
#include "towers/TowerLevelScenes.h"

// A real level scene with the game's towers: the shipped tower table through the data manager,
// the tower kinds' templates, and ten waves that bring no enemy, so that each wave is over as
// soon as it begins and the level saves itself at every wave while the towers build and upgrade.
struct TowerSaveTest : LevelSceneTest {
    static constexpr const char* kLevel = "Tower Save Level";
    DataManager* dm = nullptr;

    void SetUp() override {
        LevelSceneTest::SetUp();
        RegisterTowerLevelScenes();
        dm = StartDataManager();
    }

    // The test level's tower manager is the game's own.
    void AddManagerAboveTheLevel(const std::string& tag) override {
        if (tag == "EngineTower") CreateTaggedObject("EngineTower")->AddComponent<EngineTower>();
        else LevelSceneTest::AddManagerAboveTheLevel(tag);
    }

    void LoadLevel() {
        std::string waves;
        for (int w = 1; w <= 10; ++w) waves += Wave(w, "");
        LoadTestLevel(kLevel, {LongGroundRoad()}, WaveFile(waves));
        ASSERT_TRUE(StartLevel());
        // The level's start money is small; the towers here are not about saving up.
        Log::SetQuiet(true);
        level()->SetMoney(100000);
        Log::SetQuiet(false);
    }

    EngineTower* manager() const { return Managers::engineTower.Get(); }

    // A tower placed as a valid drop places it: registered, charged, under construction.
    Tower* Place(const std::string& kind, Vec2 at) {
        GameObject* object = Templates::Instantiate(kind, at);
        if (!object) return nullptr;
        Tower* tower = object->GetComponent<Tower>();
        tower->UnitName = kind;
        tower->Init();
        manager()->TowerCreateHandler(tower, false);
        return tower;
    }

    // One step; a paused level (the last enemy of a logged play pauses it) goes on.
    void Step() {
        Steps(1);
        if (level()->isPause) level()->ButtonClick_PAUSE();
    }

    void RunUntilWorking(Tower* tower, int max = 5000) {
        for (int i = 0; i < max && tower->status() != UnitStatus::Working; ++i) Step();
    }

    // A placed tower built and upgraded to a stage.
    Tower* Built(const std::string& kind, Vec2 at, int stage) {
        Tower* tower = Place(kind, at);
        RunUntilWorking(tower);
        while (tower && tower->UpgradeStage < stage) {
            tower->SetUpgradeTower();
            RunUntilWorking(tower);
        }
        return tower;
    }

    bool RunUntilSaved(int wave, int limit) {
        for (int i = 0; i < limit; ++i) {
            for (const auto& r : level()->SaveGameHistory)
                if (r.wave == wave) return true;
            Step();
        }
        return false;
    }

    // Continues the level from a wave through the saved-waves panel's load action.
    void ContinueFrom(int wave) {
        level()->ButtonClick_GameLoadWave(wave);
        Ref<EngineLevel> before = level();
        for (int i = 0; i < 200 && before.Get(); ++i) Steps(1);
        ASSERT_FALSE(before.Get()) << "the level scene was loaded again";
        ASSERT_TRUE(StartLevel());
    }

    // The towers of the registry, in its order.
    std::vector<Tower*> Towers() const {
        std::vector<Tower*> towers;
        for (const auto& [name, unit] : manager()->Dictionary_RuntimeTower)
            if (Tower* t = unit ? unit->_Tower() : nullptr) towers.push_back(t);
        return towers;
    }

    // Gives every kind a buy button the player could press, as the tower bar does.
    void GiveBuyButtons() {
        for (auto& [kind, data] : manager()->Dictionary_TowerData) {
            GameObject* object = GameObject::Create("Buy " + kind);
            auto* buy = object->AddComponent<ButtonData>();
            buy->btn = object->AddComponent<Button>();
            data.btnData = buy;
        }
    }

    // The tower as its state dump shows it, with the values, circles and angles it works with.
    static nlohmann::json Dump(const Tower& tower) {
        nlohmann::json fields;
        tower.DumpState(fields);
        fields["FireRadius"] = tower.FireRadius;
        fields["HellFireReload"] = tower.HellFireReload;
        nlohmann::json values = nlohmann::json::object();
        for (const auto& [name, value] : tower.Dictionary_CurrentValue) values[name] = value;
        fields["values"] = values;
        nlohmann::json priorities = nlohmann::json::array();
        for (SEARCH_TARGET_PRIMARY p : tower.SearchTargetTypeList) priorities.push_back(static_cast<int>(p));
        fields["SearchTargetTypeList"] = priorities;
        if (GameObject* mount = tower.gMount.Get()) fields["mountAngle"] = mount->transform().angle();
        if (GameObject* body = tower.gTower.Get()) fields["bodyAngle"] = body->transform().angle();
        fields["isLoadedGame"] = tower.isLoadedGame;
        return fields;
    }
};
