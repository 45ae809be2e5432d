// The game binary plays Level 01, Level 09 and Level 06 headless to their victories with a seed
// and a player's script each (tests/data/level*-kinds.jsonl): between them every tower kind is
// bought by a drag from its buy button and fires, and the tower panel is used by its buttons
// and by the keys (target mode, priority slot, upgrade, hell fire, the automatic hell fire,
// group hell fire, sale). Each check runs the same script to a frame and reads the dump there.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/EngineDefine.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

constexpr int kSeed = 7;
// Past every level's victory and its victory music.
constexpr int kToTheEnd = 20000;

// What a dump says of the level, its towers (by unique name) and the level's endings.
struct Play {
    int exitCode = -1;
    std::string output;
    std::string scene;
    int money = -1;
    int health = -1;
    nlohmann::json registry;
    std::map<std::string, nlohmann::json> towers;
    nlohmann::json endings = nlohmann::json::array();

    const nlohmann::json& Tower(const std::string& name) const {
        static const nlohmann::json none;
        auto it = towers.find(name);
        return it == towers.end() ? none : it->second;
    }
    // The damage dealt by every tower of a kind, and its shots.
    float KindDamage(const std::string& kind) const {
        float total = 0;
        for (const auto& [name, f] : towers)
            if (f["UnitName"] == kind) total += f["DamageLog"].get<float>();
        return total;
    }
    int KindShots(const std::string& kind) const {
        int total = 0;
        for (const auto& [name, f] : towers)
            if (f["UnitName"] == kind) total += f["CountOfTowerFire"].get<int>();
        return total;
    }
};

Play RunTo(const TempDir& dir, const std::string& level, const std::string& script, int frames,
           const std::string& screenshot = "") {
    const std::string tag = script + "-" + std::to_string(frames);
    const std::filesystem::path dump = dir / (tag + ".json");
    std::string args = "--headless --scene \"" + level + "\" --seed " + std::to_string(kSeed) + " --input \"" +
                       std::string(TD_TEST_DATA_DIR) + "/" + script + "\" --frames " + std::to_string(frames) +
                       " --dump \"" + dump.string() + "\" --profile \"" + (dir / ("profile-" + tag)).string() + "\"";
    if (!screenshot.empty()) args += " --screenshot \"" + (dir / screenshot).string() + "\"";
    GameRun run = RunGame(args);
    Play play;
    play.exitCode = run.exitCode;
    play.output = run.output;
    nlohmann::json d = ReadJsonFile(dump);
    if (!d.is_object()) return play;
    play.scene = d.value("scene", "");
    for (const auto& o : d["objects"]) {
        if (!o.contains("fields") || !o["fields"].is_object()) continue;
        const std::string name = o.value("name", "");
        const nlohmann::json& f = o["fields"];
        if (name == "EngineLevel") {
            play.money = f.value("money", -1);
            play.health = f.value("health", -1);
        }
        if (name == "EngineTower") play.registry = f["Dictionary_RuntimeTower"];
        if (name == "LevelReport") play.endings = f["endings"];
        if (f.contains("UnitName") && f.contains("DamageLog") && f.value("status", 0) != static_cast<int>(UnitStatus::Initializing))
            play.towers[f.value("UniqueName", name)] = f;
    }
    return play;
}

int Status(UnitStatus s) {
    return static_cast<int>(s);
}
int HellFire(HELLFIRE_STATUS s) {
    return static_cast<int>(s);
}
int Mode(SEARCH_TARGET_TYPE s) {
    return static_cast<int>(s);
}

void ExpectVictory(const TempDir& dir, const std::string& level, const std::string& script) {
    Play end = RunTo(dir, level, script, kToTheEnd);
    ASSERT_EQ(end.exitCode, 0) << end.output;
    EXPECT_EQ(end.output.find("lost at wave"), std::string::npos) << end.output;
    EXPECT_NE(end.scene, level) << "the level was left after its end";
    ASSERT_EQ(end.endings.size(), 1u) << end.endings.dump(1);
    EXPECT_EQ(end.endings[0]["outcome"], "victory");
    EXPECT_EQ(end.endings[0]["level"], level);
}

// Every tower of the list stands (it was bought and built) and is of its kind.
void ExpectTowers(const Play& play, const std::map<std::string, std::string>& towers) {
    for (const auto& [name, kind] : towers) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(play.Tower(name).is_object()) << play.registry.dump();
        EXPECT_EQ(play.Tower(name)["UnitName"], kind);
    }
}

TEST(TowerKindsShowcase, Level01MachineGunsAndLasersThePanelsButtonsAndTheVictory) {
    TempDir dir;
    const std::string level = "Level 01", script = "level01-kinds.jsonl";

    // Two drags and the number key built three machine guns; the first is set and upgrading.
    Play set = RunTo(dir, level, script, 480);
    ASSERT_EQ(set.exitCode, 0) << set.output;
    ExpectTowers(set, {{"TOWER_MACHINE_GUN1", "TOWER_MACHINE_GUN"},
                       {"TOWER_MACHINE_GUN2", "TOWER_MACHINE_GUN"},
                       {"TOWER_MACHINE_GUN3", "TOWER_MACHINE_GUN"}});
    const nlohmann::json& first = set.Tower("TOWER_MACHINE_GUN1");
    EXPECT_EQ(first["typeSearchTarget"], Mode(SEARCH_TARGET_TYPE::NEAREST_TOWER)) << "the mode button";
    EXPECT_EQ(first["SearchTargetTypeList"], nlohmann::json::array({1, 3, 3})) << "the second slot: air -> sea";
    EXPECT_EQ(first["status"], Status(UnitStatus::Upgrade));
    EXPECT_EQ(set.Tower("TOWER_MACHINE_GUN2")["SearchTargetTypeList"], nlohmann::json::array({1, 2, 3}))
        << "the slot changed the selected tower only";

    // The second got its automatic hell fire and its upgrade.
    Play automatic = RunTo(dir, level, script, 1000);
    EXPECT_EQ(automatic.Tower("TOWER_MACHINE_GUN2")["AutoHellFire"], true);
    EXPECT_EQ(automatic.Tower("TOWER_MACHINE_GUN2")["status"], Status(UnitStatus::Upgrade));
    EXPECT_EQ(automatic.Tower("TOWER_MACHINE_GUN1")["UpgradeStage"], 1);
    EXPECT_EQ(automatic.Tower("TOWER_MACHINE_GUN1")["AutoHellFire"], false);

    // The panel's hell-fire button fired the first one's burst.
    Play fired = RunTo(dir, level, script, 1700);
    EXPECT_EQ(fired.Tower("TOWER_MACHINE_GUN1")["StatusHellFire"], HellFire(HELLFIRE_STATUS::FIRE));

    // The sale button sold the third machine gun for 70 % of its price.
    Play before = RunTo(dir, level, script, 2990);
    Play sold = RunTo(dir, level, script, 3100);
    ASSERT_TRUE(before.Tower("TOWER_MACHINE_GUN3").is_object());
    EXPECT_TRUE(sold.Tower("TOWER_MACHINE_GUN3").is_null());
    EXPECT_EQ(sold.registry.size(), before.registry.size() - 1);
    EXPECT_GE(sold.money, before.money + 14);
    ExpectTowers(sold, {{"TOWER_LAZER4", "TOWER_LAZER"}, {"TOWER_LAZER5", "TOWER_LAZER"}});
    // The automatic switch fired the second's hell fire by itself by now.
    EXPECT_EQ(sold.Tower("TOWER_MACHINE_GUN2")["StatusHellFire"], HellFire(HELLFIRE_STATUS::FIRE));
    EXPECT_GT(sold.KindDamage("TOWER_MACHINE_GUN"), 0);
    EXPECT_GT(sold.KindDamage("TOWER_LAZER"), 0);
    EXPECT_EQ(sold.health, 20);

    ExpectVictory(dir, level, script);
}

TEST(TowerKindsShowcase, Level09NitrogenAndRocketLaunchersTheKeysGroupHellFireAndTheVictory) {
    TempDir dir;
    const std::string level = "Level 09", script = "level09-kinds.jsonl";

    Play keyed = RunTo(dir, level, script, 460);
    ASSERT_EQ(keyed.exitCode, 0) << keyed.output;
    ExpectTowers(keyed, {{"TOWER_NITROGEN1", "TOWER_NITROGEN"},
                         {"TOWER_ROCKET_LAUNCHER2", "TOWER_ROCKET_LAUNCHER"},
                         {"TOWER_MACHINE_GUN3", "TOWER_MACHINE_GUN"}});
    EXPECT_EQ(keyed.Tower("TOWER_MACHINE_GUN3")["typeSearchTarget"], Mode(SEARCH_TARGET_TYPE::NEAREST_TOWER))
        << "Q: the next mode";

    Play upgrading = RunTo(dir, level, script, 1600);
    EXPECT_EQ(upgrading.Tower("TOWER_MACHINE_GUN3")["status"], Status(UnitStatus::Upgrade)) << "E";

    // Two upgraded machine guns with their hell fire ready; three quick taps on the first.
    Play ready = RunTo(dir, level, script, 3705);
    Play group = RunTo(dir, level, script, 3720);
    for (const char* name : {"TOWER_MACHINE_GUN3", "TOWER_MACHINE_GUN4"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ready.Tower(name)["StatusHellFire"], HellFire(HELLFIRE_STATUS::AVAILABLE));
        EXPECT_EQ(group.Tower(name)["StatusHellFire"], HellFire(HELLFIRE_STATUS::FIRE));
        EXPECT_EQ(group.Tower(name)["AutoHellFire"], false);
    }

    // F fired the rocket launcher's hell fire once its upgrade had made it ready.
    Play rockets = RunTo(dir, level, script, 5700);
    EXPECT_EQ(rockets.Tower("TOWER_ROCKET_LAUNCHER2")["UpgradeStage"], 1);
    EXPECT_EQ(rockets.Tower("TOWER_ROCKET_LAUNCHER2")["StatusHellFire"], HellFire(HELLFIRE_STATUS::FIRE));

    // Backspace sold the nitrogen tower; a laser took its place later.
    Play before = RunTo(dir, level, script, 9320);
    Play sold = RunTo(dir, level, script, 9400);
    ASSERT_TRUE(before.Tower("TOWER_NITROGEN1").is_object());
    EXPECT_GT(before.KindShots("TOWER_NITROGEN"), 0) << "its frost shots (it deals no damage)";
    EXPECT_TRUE(sold.Tower("TOWER_NITROGEN1").is_null());
    EXPECT_GE(sold.money, before.money + 21) << "70 % of 30";
    for (const char* kind : {"TOWER_MACHINE_GUN", "TOWER_LAZER", "TOWER_ROCKET_LAUNCHER"}) {
        SCOPED_TRACE(kind);
        EXPECT_GT(sold.KindDamage(kind), 0);
    }

    ExpectVictory(dir, level, script);
}

TEST(TowerKindsShowcase, Level06LightningFlameHowitzerAndTornadoFireAndTheLevelIsWon) {
    TempDir dir;
    const std::string level = "Level 06", script = "level06-kinds.jsonl";

    Play late = RunTo(dir, level, script, 11500, "level06.png");
    ASSERT_EQ(late.exitCode, 0) << late.output;
    ExpectTowers(late, {{"TOWER_LIGHTNING1", "TOWER_LIGHTNING"},
                        {"TOWER_FLAMETHROWER4", "TOWER_FLAMETHROWER"},
                        {"TOWER_HOWITZER5", "TOWER_HOWITZER"},
                        {"TOWER_TORNADO6", "TOWER_TORNADO"}});
    for (const char* kind :
         {"TOWER_LIGHTNING", "TOWER_FLAMETHROWER", "TOWER_HOWITZER", "TOWER_TORNADO", "TOWER_MACHINE_GUN"}) {
        SCOPED_TRACE(kind);
        EXPECT_GT(late.KindDamage(kind), 0);
        EXPECT_GT(late.KindShots(kind), 0);
    }
    EXPECT_EQ(late.Tower("TOWER_MACHINE_GUN2")["AutoHellFire"], true);
    EXPECT_TRUE(std::filesystem::file_size(dir / "level06.png") > 0);

    ExpectVictory(dir, level, script);
}

}  // namespace
