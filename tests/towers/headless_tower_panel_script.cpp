// The game binary headless on Level 01 with a player's script: a tower placed by a drag from its
// buy button, then selected, its mode changed, upgraded, fired and sold in the tower panel.
#include <gtest/gtest.h>

#include <string>

#include "core/EngineDefine.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

const std::string kScript = std::string(TD_TEST_DATA_DIR) + "/level01-panel.jsonl";

// What the dump says of the level, the tower manager and the script's machine gun.
struct PanelState {
    int money = -1;
    nlohmann::json registry;
    nlohmann::json selected;
    nlohmann::json tower;  // null once it is gone
};

PanelState RunTo(const TempDir& dir, int frames) {
    const std::string tag = std::to_string(frames);
    GameRun run = RunGame("--headless --seed 7 --scene \"Level 01\" --input \"" + kScript + "\" --frames " + tag + " --dump \"" +
                          (dir / (tag + ".json")).string() + "\" --profile \"" + (dir / ("profile" + tag)).string() + "\"");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json dump = ReadJsonFile(dir / (tag + ".json"));
    PanelState state;
    if (!dump.is_object()) return state;
    for (const auto& o : dump["objects"]) {
        const std::string name = o.value("name", "");
        if (!o.contains("fields") || !o["fields"].is_object()) continue;
        const nlohmann::json& f = o["fields"];
        if (name == "EngineLevel") state.money = f.value("money", -1);
        if (name == "EngineTower") {
            state.registry = f["Dictionary_RuntimeTower"];
            state.selected = f["selectedTower"];
        }
        if (f.value("UnitName", "") == "TOWER_MACHINE_GUN") state.tower = f;
    }
    return state;
}

int Status(UnitStatus s) {
    return static_cast<int>(s);
}

TEST(TowerPanelScript, APlacedTowerIsSelectedSetUpgradedFiredAndSold) {
    TempDir dir;

    // After the mode button and the upgrade button: 80 - 20 for the tower - 20 for the stage.
    PanelState upgraded = RunTo(dir, 310);
    ASSERT_TRUE(upgraded.tower.is_object()) << "the drag placed the machine gun";
    EXPECT_EQ(upgraded.registry, nlohmann::json::array({"TOWER_MACHINE_GUN1"}));
    EXPECT_EQ(upgraded.tower["typeSearchTarget"], static_cast<int>(SEARCH_TARGET_TYPE::NEAREST_TOWER));
    EXPECT_EQ(upgraded.tower["status"], Status(UnitStatus::Upgrade));
    EXPECT_EQ(upgraded.money, 40);
    EXPECT_EQ(upgraded.selected, "TOWER_MACHINE_GUN1") << "an upgrading tower stays selected";

    // The hell-fire button of the reopened panel: the burst runs and the panel let go of the tower.
    PanelState fired = RunTo(dir, 2470);
    ASSERT_TRUE(fired.tower.is_object());
    EXPECT_EQ(fired.tower["UpgradeStage"], 1);
    EXPECT_EQ(fired.tower["status"], Status(UnitStatus::Working));
    EXPECT_EQ(fired.tower["StatusHellFire"], static_cast<int>(HELLFIRE_STATUS::FIRE));
    EXPECT_TRUE(fired.selected.is_null());

    // Tapped again and sold at stage 1 for 70 % of 40.
    PanelState sold = RunTo(dir, 2600);
    EXPECT_TRUE(sold.tower.is_null()) << sold.tower.dump();
    EXPECT_EQ(sold.registry, nlohmann::json::array());
    EXPECT_TRUE(sold.selected.is_null());
    EXPECT_GE(sold.money, fired.money + 28);
}

}  // namespace
