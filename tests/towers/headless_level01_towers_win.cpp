// The towers' showcase: the game binary plays "Level 01" headless at medium difficulty from the
// shipped input script with a fixed seed, buying two machine guns and a laser by drag, upgrading
// one gun and switching its targeting mode in the tower panel, firing its hell fire, selling the
// other gun for two lasers, and winning the level by the towers alone. The dumps taken after each
// step show what the player would see; the same run replays to the same dump; and the action log
// the run writes with the developer's game log on replays, through the binary, to the same towers
// and money.
//
// The difficulty: the level reads it from the player document (UserData.xml in the profile's
// store), where the level map's difficulty choice puts it. A first short run creates the profile;
// the test then writes the player document with "medium" chosen (and, for the log runs, the game
// log switched on), from the game's own first-start document, as the level map and the developer
// panel would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "core/EngineDefine.h"
#include "core/UserDataDocument.h"
#include "engine/SettingsStore.h"
#include "support/GameProcess.h"
#include "support/PlayerProfile.h"
#include "support/TempDir.h"

namespace {

// The play of Level 01 that ./scripts/run shows where there is no display.
const std::string kScript = std::string(TD_PLAY_SCRIPTS_DIR) + "/level01-win.jsonl";
constexpr int kSeed = 7;
// The level is won (and left) before this frame.
constexpr long kEndFrame = 15000;

int Status(UnitStatus s) {
    return static_cast<int>(s);
}
int HellFire(HELLFIRE_STATUS s) {
    return static_cast<int>(s);
}

void ChooseMedium(UserDataList& player) {
    player.SelectedDifficulty = "medium";
}

void ChooseMediumWithTheGameLog(UserDataList& player) {
    player.SelectedDifficulty = "medium";
    player.GameLog = true;
}

struct Played {
    GameRun run;
    nlohmann::json dump;
};

Played Play(const std::string& script, long frames, const std::filesystem::path& profile,
            const std::filesystem::path& dump, const std::filesystem::path& screenshot = {}) {
    Played p;
    p.run = RunGame("--headless --scene \"Level 01\" --seed " + std::to_string(kSeed) + " --input \"" + script +
                    "\" --frames " + std::to_string(frames) + " --dump \"" + dump.string() + "\" --profile \"" +
                    profile.string() + "\"" + (screenshot.empty() ? "" : " --screenshot \"" + screenshot.string() + "\""));
    p.dump = ReadJsonFile(dump);
    return p;
}

// What the dump says of the level and of its towers.
struct LevelState {
    int money = -1;
    int health = -1;
    int wave = -1;
    std::string difficulty;
    nlohmann::json registry;
    nlohmann::json selected;
    std::map<std::string, nlohmann::json> towers;  // by unique name: the tower's fields
};

LevelState Read(const nlohmann::json& dump) {
    LevelState s;
    if (!dump.is_object()) return s;
    for (const auto& o : dump["objects"]) {
        if (!o.contains("fields") || !o["fields"].is_object()) continue;
        const std::string name = o.value("name", "");
        const nlohmann::json& f = o["fields"];
        if (name == "EngineLevel") {
            s.money = f.value("money", -1);
            s.health = f.value("health", -1);
            s.wave = f.value("CurrentWave", -1);
            s.difficulty = f.value("SelectedDifficulty", "");
        }
        if (name == "EngineTower") {
            s.registry = f["Dictionary_RuntimeTower"];
            s.selected = f["selectedTower"];
        }
        if (f.value("UnitName", "").rfind("TOWER_", 0) == 0) s.towers[name] = f;
    }
    return s;
}

// What must agree between a play and its replay: each tower's kind, place, stage, mode and hell
// fire, and the money.
nlohmann::json TowersAndMoney(const LevelState& s) {
    nlohmann::json out = {{"money", s.money}, {"registry", s.registry}};
    for (const auto& [name, f] : s.towers)
        out["towers"][name] = {f["UnitName"], f["VirtualPosition"], f["UpgradeStage"], f["status"],
                               f["typeSearchTarget"], f["StatusHellFire"]};
    return out;
}

bool WrittenPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G' && std::filesystem::file_size(file) > 1000;
}

const nlohmann::json* Find(const nlohmann::json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

}  // namespace

TEST(Level01TowersWin, TheTowersAreBoughtUpgradedSetFiredSoldAndWinTheLevelAtMedium) {
    TempDir dir;
    MakeProfile(dir / "first", ChooseMedium);
    // Each step from a copy of the same profile: a run to just after the step.
    auto runTo = [&](long frames, const std::filesystem::path& screenshot = {}) {
        const std::string tag = std::to_string(frames);
        std::filesystem::copy(dir / "first", dir / ("profile" + tag), std::filesystem::copy_options::recursive);
        Played p = Play(kScript, frames, dir / ("profile" + tag), dir / (tag + ".json"), screenshot);
        EXPECT_EQ(p.run.exitCode, 0) << p.run.output;
        EXPECT_TRUE(p.dump.is_object()) << p.run.output;
        return p;
    };

    // The three drags: 80 - 20 - 20 - 40, all three towers being built (stage -1 going to 0).
    LevelState bought = Read(runTo(200).dump);
    EXPECT_EQ(bought.difficulty, "medium");
    EXPECT_EQ(bought.registry, nlohmann::json({"TOWER_MACHINE_GUN1", "TOWER_MACHINE_GUN2", "TOWER_LAZER3"}));
    EXPECT_EQ(bought.money, 0);
    struct Bought {
        const char* name;
        const char* kind;
        float x, y;
    };
    for (Bought b : {Bought{"TOWER_MACHINE_GUN1", "TOWER_MACHINE_GUN", -4.5f, -1.5f},
                     Bought{"TOWER_MACHINE_GUN2", "TOWER_MACHINE_GUN", 7.5f, 1},
                     Bought{"TOWER_LAZER3", "TOWER_LAZER", -0.5f, 2}}) {
        SCOPED_TRACE(b.name);
        ASSERT_EQ(bought.towers.count(b.name), 1u);
        const nlohmann::json& f = bought.towers[b.name];
        EXPECT_EQ(f["UnitName"], b.kind);
        EXPECT_EQ(f["UpgradeStage"], -1);
        EXPECT_EQ(f["status"], Status(UnitStatus::Upgrade));
        EXPECT_NEAR(f["VirtualPosition"][0].get<float>(), b.x, 1e-3f);
        EXPECT_NEAR(f["VirtualPosition"][1].get<float>(), b.y, 1e-3f);
    }

    // Just before the upgrade the kills of wave 1 have paid for it; the mode and the upgrade follow.
    LevelState before = Read(runTo(1830).dump);
    LevelState upgrading = Read(runTo(1850).dump);
    ASSERT_EQ(upgrading.towers.count("TOWER_MACHINE_GUN1"), 1u);
    const nlohmann::json& gun = upgrading.towers["TOWER_MACHINE_GUN1"];
    EXPECT_EQ(before.towers["TOWER_MACHINE_GUN1"]["typeSearchTarget"],
              static_cast<int>(SEARCH_TARGET_TYPE::NEAREST_TOWER)) << "the mode button: optimal -> nearest tower";
    for (const auto& [name, f] : before.towers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(f["UpgradeStage"], 0);
        EXPECT_EQ(f["status"], Status(UnitStatus::Working)) << "built";
    }
    EXPECT_EQ(gun["status"], Status(UnitStatus::Upgrade));
    EXPECT_EQ(upgrading.selected, "TOWER_MACHINE_GUN1") << "an upgrading tower stays selected";
    EXPECT_GE(before.money, 20);
    EXPECT_EQ(upgrading.money, before.money - 20) << "stage 1 costs 20 x 2^0; nothing killed in those frames";

    // The upgrade done; 30 s later the hell fire is ready and the panel's button fires it.
    LevelState ready = Read(runTo(3940).dump);
    EXPECT_EQ(ready.towers["TOWER_MACHINE_GUN1"]["UpgradeStage"], 1);
    EXPECT_EQ(ready.towers["TOWER_MACHINE_GUN1"]["StatusHellFire"], HellFire(HELLFIRE_STATUS::AVAILABLE));
    EXPECT_EQ(ready.selected, "TOWER_MACHINE_GUN1");
    LevelState fired = Read(runTo(3960).dump);
    EXPECT_EQ(fired.towers["TOWER_MACHINE_GUN1"]["StatusHellFire"], HellFire(HELLFIRE_STATUS::FIRE));
    EXPECT_TRUE(fired.selected.is_null()) << "the panel lets go of a tower whose hell fire runs";

    // The second gun sold at stage 0 for 70 % of 20, then two lasers for 40 each.
    LevelState beforeSale = Read(runTo(7010).dump);
    LevelState sold = Read(runTo(7030).dump);
    EXPECT_EQ(sold.registry, nlohmann::json({"TOWER_MACHINE_GUN1", "TOWER_LAZER3"}));
    EXPECT_EQ(sold.towers.count("TOWER_MACHINE_GUN2"), 0u);
    EXPECT_GE(sold.money, beforeSale.money + 14);
    LevelState rebuilt = Read(runTo(7100).dump);
    EXPECT_EQ(rebuilt.registry,
              nlohmann::json({"TOWER_MACHINE_GUN1", "TOWER_LAZER3", "TOWER_LAZER4", "TOWER_LAZER5"}));
    EXPECT_EQ(rebuilt.towers["TOWER_LAZER4"]["UnitName"], "TOWER_LAZER");
    EXPECT_NEAR(rebuilt.towers["TOWER_LAZER4"]["VirtualPosition"][0].get<float>(), 7.5f, 1e-3f)
        << "the laser stands where the sold gun stood";
    EXPECT_GE(rebuilt.money, sold.money - 80);
    EXPECT_LT(rebuilt.money, sold.money - 80 + 20) << "paid for both lasers";
    EXPECT_EQ(rebuilt.health, 20) << "nothing got through so far";

    // Mid-level, the towers at work, seen in a screenshot.
    Played mid = runTo(10000, dir / "mid.png");
    EXPECT_TRUE(WrittenPng(dir / "mid.png"));
    LevelState late = Read(mid.dump);
    EXPECT_GE(late.wave, 8);
    EXPECT_EQ(late.health, 20);

    // The victory shown over the level, its towers still standing, before the level is left.
    Played shown = runTo(13700, dir / "victory.png");
    EXPECT_TRUE(WrittenPng(dir / "victory.png"));
    ASSERT_EQ(shown.dump["scene"], "Level 01");
    const LevelState won = Read(shown.dump);
    EXPECT_EQ(won.wave, 11) << "one more than the waves";
    EXPECT_EQ(won.towers.size(), 4u);
    std::string banner;
    for (const auto& control : shown.dump["ui"])
        if (control.value("path", "") == "Canvas/label_Info_Wave") banner = control.value("text", "");
    EXPECT_EQ(banner.rfind("Victory! Score:", 0), 0u) << banner;

    // The end: won without losing health, gold, and left for the rate scene.
    Played end = runTo(kEndFrame, dir / "end.png");
    EXPECT_TRUE(WrittenPng(dir / "end.png"));
    EXPECT_EQ(end.run.output.find("lost at wave"), std::string::npos) << end.run.output;
    EXPECT_EQ(end.dump["scene"], "RateScene") << "a first victory, before the game was rated, leads to the rate scene";
    const nlohmann::json* report = Find(end.dump, "LevelReport");
    ASSERT_TRUE(report);
    const nlohmann::json& endings = (*report)["fields"]["endings"];
    ASSERT_EQ(endings.size(), 1u) << endings.dump(1);
    const nlohmann::json& v = endings[0];
    EXPECT_EQ(v["outcome"], "victory");
    EXPECT_EQ(v["level"], "Level 01");
    EXPECT_EQ(v["difficulty"], "medium");
    EXPECT_EQ(v["nextScene"], "RateScene");
    EXPECT_EQ(v["HealthSpent"], 0);
    EXPECT_EQ(v["health"], 20);
    EXPECT_EQ(v["award"], "3") << "gold: won without losing health";
    EXPECT_TRUE(v["recorded"].get<bool>());
    EXPECT_EQ(v["record"]["achivements"], "1") << "the flawless mark";
    EXPECT_EQ(v["record"]["score"], std::to_string(v["scores"].get<int>()));
    EXPECT_NE(banner.find(v["highScore"].get<std::string>().substr(15)), std::string::npos)
        << "the banner showed the recorded score: " << v["highScore"];
    EXPECT_GT(v["scores"].get<int>(), 30000) << "the kills' scores and the end bonuses";
    EXPECT_EQ(v["nextLevel"], nlohmann::json::parse(R"({"name": "Level 08", "Status": "open"})"));
}

TEST(Level01TowersWin, TheSameScriptAndSeedReplayToTheSameEndState) {
    TempDir dir;
    MakeProfile(dir / "a", ChooseMedium);
    std::filesystem::copy(dir / "a", dir / "b", std::filesystem::copy_options::recursive);
    Played a = Play(kScript, kEndFrame, dir / "a", dir / "a.json");
    Played b = Play(kScript, kEndFrame, dir / "b", dir / "b.json");
    ASSERT_EQ(a.run.exitCode, 0) << a.run.output;
    ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
    ASSERT_TRUE(a.dump.is_object());
    // Nothing is left out: the seeded run's clock follows the virtual clock, so even the record's
    // date and the play time agree.
    EXPECT_EQ(a.dump, b.dump);
    EXPECT_EQ(a.dump["scene"], "RateScene");
}

// With the game log on the level pauses itself whenever the last living enemy is gone (the
// developer reads the log there), so the logged play is the showcase script with a press of the
// pause button (1244, 30) ten frames after each of those pauses, at the frames the seeded run
// gives. The replay is played by the player's part the log does not hold: the first wave's call
// (a log replays only once the level runs), the speed button and the same resumes; with the game
// log still on, it pauses where the logged play paused if it plays the same.
TEST(Level01TowersWin, TheActionLogOfThePlayReplaysToTheSameTowersAndMoney) {
    TempDir dir;
    const std::vector<long> resumes = {1928, 3849, 5335, 6465, 8256, 9438, 13415};
    // Late in the level, every tower action done and the level running.
    constexpr long kCompare = 10000;
    auto resume = [](long frame) {
        return R"({"frame": )" + std::to_string(frame) + R"(, "type": "click", "x": 1244, "y": 30, "device": "touch"})";
    };

    // The logged play: the showcase script's lines and the resumes, in frame order.
    std::map<long, std::vector<std::string>> lines;
    {
        std::ifstream in(kScript);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '{') lines[nlohmann::json::parse(line)["frame"].get<long>()].push_back(line);
    }
    for (long frame : resumes) lines[frame].push_back(resume(frame));
    const auto loggedScript = dir / "logged.jsonl";
    {
        std::ofstream out(loggedScript);
        for (const auto& [frame, group] : lines)
            for (const std::string& line : group) out << line << '\n';
    }
    MakeProfile(dir / "log", ChooseMediumWithTheGameLog);
    Played logged = Play(loggedScript.string(), kCompare, dir / "log", dir / "log.json");
    ASSERT_EQ(logged.run.exitCode, 0) << logged.run.output;
    const LevelState played = Read(logged.dump);
    ASSERT_EQ(played.registry, nlohmann::json({"TOWER_MACHINE_GUN1", "TOWER_LAZER3", "TOWER_LAZER4", "TOWER_LAZER5"}))
        << "the logged play did all the showcase's tower actions";
    EXPECT_EQ(played.towers.at("TOWER_MACHINE_GUN1")["UpgradeStage"], 1);

    // Each call of a wave stores the log of the play so far under the wave before it (the first
    // stored for a wave is kept); the latest holds every action of the run.
    std::string log;
    int latest = 0;
    {
        SettingsStore store(dir / "log" / "settings.db");
        for (int wave = 1; wave <= 10; ++wave) {
            const std::string key =
                "Log Level 01 medium Wave " + std::string(wave < 10 ? "00" : "0") + std::to_string(wave) + ".txt";
            if (!store.HasKey(key)) continue;
            latest = wave;
            log = store.GetString(key);
        }
    }
    ASSERT_GE(latest, 6) << logged.run.output;
    for (const char* action : {R"("build","TOWER_MACHINE_GUN")", R"("build","TOWER_LAZER")",
                               R"("set nearesttower","TOWER_MACHINE_GUN")", R"("upgrade","TOWER_MACHINE_GUN")",
                               R"("hellfire","TOWER_MACHINE_GUN")", R"("sale","TOWER_MACHINE_GUN")", R"("wave")"}) {
        SCOPED_TRACE(action);
        EXPECT_NE(log.find(action), std::string::npos) << log;
    }

    // The replay: a fresh profile with the developer's replay on and the log.
    MakeReplayProfile(dir / "replay", log);
    const auto replayScript = dir / "replay.jsonl";
    {
        std::ofstream out(replayScript);
        out << R"({"frame": 90, "type": "click", "x": 1208, "y": 648, "device": "touch"})" << '\n'
            << R"({"frame": 4500, "type": "click", "x": 1128, "y": 30, "device": "touch"})" << '\n';
        for (long frame : resumes) out << resume(frame) << '\n';
    }
    Played replayed = Play(replayScript.string(), kCompare, dir / "replay", dir / "replay.json");
    ASSERT_EQ(replayed.run.exitCode, 0) << replayed.run.output;
    const LevelState again = Read(replayed.dump);
    EXPECT_EQ(TowersAndMoney(again).dump(1), TowersAndMoney(played).dump(1));
    EXPECT_EQ(again.wave, played.wave);
    EXPECT_EQ(again.health, played.health);
}
