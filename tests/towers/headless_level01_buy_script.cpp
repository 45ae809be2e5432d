// The game binary buys towers on Level 01 headless from the shipped input script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// The macro TD_TEST_DATA_DIR comes from the build, so the script is found whatever directory the
// test is started from.
const std::string kScript = std::string(TD_TEST_DATA_DIR) + "/level01-buy-towers.jsonl";

// Walks the dumped objects in order and returns the first match, or null when there is none. An
// empty parent accepts an object under any parent. The pointer leads into the dump, so the dump
// must outlive it.
const nlohmann::json* Find(const nlohmann::json& dump, const std::string& name, const std::string& parent = "") {
    for (const auto& o : dump["objects"])
        if (o.value("name", "") == name && (parent.empty() || o.value("parent", "") == parent)) return &o;
    return nullptr;
}

// Plays the script in a fresh temporary profile and judges the run by its dump alone. A failed
// ASSERT here returns from this helper, which is the last thing both tests do.
void PlayTheScript(bool window) {
    TempDir profile;
    auto dumpFile = profile.Path() / "dump.json";
    // A window runs on the fixed frame clock, so the drags land on the same frames of the level.
    GameRun run = RunGame(std::string(window ? "--fixed-clock " : "--headless ") + "--seed 7 --scene \"Level 01\" --input \"" + kScript +
                          "\" --frames 220 --dump \"" + dumpFile.string() + "\" --profile \"" +
                          profile.Path().string() + "\"");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (window) {
        // The run has to report its window, so one that went on without opening any cannot pass as
        // a windowed run.
        ASSERT_NE(run.output.find("window: "), std::string::npos) << run.output;
    }
    nlohmann::json dump = ReadJsonFile(dumpFile);
    ASSERT_TRUE(dump.is_object()) << run.output;

    const nlohmann::json* manager = Find(dump, "EngineTower");
    ASSERT_TRUE(manager);
    // The number at the end of a name counts purchases over all kinds: the laser is bought third
    // and so is 3, not 1.
    EXPECT_EQ((*manager)["fields"]["Dictionary_RuntimeTower"],
              nlohmann::json({"TOWER_MACHINE_GUN1", "TOWER_MACHINE_GUN2", "TOWER_LAZER3"}));
    EXPECT_EQ((*manager)["fields"]["selectedTower"], "TOWER_LAZER3") << "the last placed stays selected";
    const nlohmann::json* level = Find(dump, "EngineLevel");
    ASSERT_TRUE(level);
    EXPECT_EQ((*level)["fields"]["money"], 0) << "80 - 20 - 20 - 40";

    struct Case {
        const char* name;
        const char* kind;
        float x, y;
    };
    for (Case c : {Case{"TOWER_MACHINE_GUN1", "TOWER_MACHINE_GUN", -4.5f, -1.5f},
                   Case{"TOWER_MACHINE_GUN2", "TOWER_MACHINE_GUN", 7.5f, 1},
                   Case{"TOWER_LAZER3", "TOWER_LAZER", -0.5f, 2}}) {
        SCOPED_TRACE(c.name);
        const nlohmann::json* tower = Find(dump, c.name);
        ASSERT_TRUE(tower);
        const nlohmann::json& f = (*tower)["fields"];
        EXPECT_EQ(f["UnitName"], c.kind);
        EXPECT_NEAR(f["VirtualPosition"][0].get<float>(), c.x, 1e-3f);
        EXPECT_NEAR(f["VirtualPosition"][1].get<float>(), c.y, 1e-3f);
    }
    // With nothing left the bar's buttons are disabled; the kinds the level lacks stay locked.
    for (auto [kind, look] : {std::pair{"TOWER_MACHINE_GUN", "disabled"}, std::pair{"TOWER_LAZER", "disabled"},
                              std::pair{"TOWER_NITROGEN", "locked"}}) {
        SCOPED_TRACE(kind);
        // The parent narrows the search to the button in the bar, because a kind's name alone
        // could match another object.
        const nlohmann::json* button = Find(dump, kind, "Panel_Down_Towers");
        ASSERT_TRUE(button);
        EXPECT_EQ((*button)["fields"]["look"], look);
        EXPECT_EQ((*button)["fields"]["interactable"], false);
    }
}

}  // namespace

TEST(Level01BuyScript, TwoMachineGunsAndALaserAreBoughtByDragAndPaidFromTheStartMoney) { PlayTheScript(false); }

TEST(Level01BuyScript, InARealWindowTheSameDragsBuyTheSameTowers) {
    // Opening a window needs a display, so without DISPLAY the test is skipped and not failed.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    PlayTheScript(true);
}
