// The napalm run played through the game binary: "Level 09" (whose AvailableStrike holds it) is
// played headless from the shipped input script with a fixed seed. The dumps show the free run
// owned, aimed with a drag along the road and laid there as six patches eastward from the release
// point, each burning the robots that walk into it once per half second for its eight ticks; a
// wave save given an owned run gives it back on continuing, and the restored run launches at its
// charge level; the stored action log replays the run at the same step, to the same patches and
// the same enemies burnt. A picture of the burning road goes to the build folder's screenshots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "LevelRun.h"
#include "engine/SettingsStore.h"
#include "support/GameProcess.h"
#include "support/PlayerProfile.h"
#include "support/TempDir.h"

namespace {

const std::string kScript = std::string(TD_TEST_DATA_DIR) + "/level09-napalm.jsonl";
constexpr int kSeed = 7;
// The frames of the aim and of the "Hide menu" press after it.
constexpr long kAimFrom = 4870, kAimTo = 4880;

struct NapalmState {
    int money = -1;
    nlohmann::json owned = nlohmann::json::array();
    float reloadTimeLeft = -2;
    // The launched run, when there is one.
    nlohmann::json run;
    // The patches by name: their status, centre and ticks.
    std::map<std::string, nlohmann::json> patches;
    // The enemies alive: their health and burning time.
    std::map<std::string, std::pair<float, float>> enemies;
};

NapalmState Read(const nlohmann::json& dump) {
    NapalmState s;
    if (!dump.is_object()) return s;
    for (const auto& o : dump["objects"]) {
        if (!o.contains("fields") || !o["fields"].is_object()) continue;
        const std::string name = o.value("name", "");
        const nlohmann::json& f = o["fields"];
        if (name == "EngineLevel") s.money = f.value("money", -1);
        if (name == "EngineStrike") s.owned = f["Dictionary_StrikeCreatedList"]["STRIKE_NAPALM"];
        if (name == "STRIKE_NAPALM" && f.contains("ReloadTimeLeft")) s.reloadTimeLeft = f["ReloadTimeLeft"];
        if (f.contains("countAllMissle") && f.value("StrikeName", "") == "STRIKE_NAPALM") s.run = f;
        if (name.rfind("WeaponNapalm", 0) == 0 && f.contains("ticks")) s.patches[name] = f;
        if (f.contains("HealthCurrent") && o.value("active", false))
            s.enemies[name] = {f["HealthCurrent"].get<float>(), f["BurningLifeTime"].get<float>()};
    }
    return s;
}

std::pair<GameRun, nlohmann::json> Play(const std::string& script, long frames, const std::filesystem::path& profile,
                                        const std::filesystem::path& dump, const std::string& more = {}) {
    return PlayLevel("Level 09", kSeed, script, frames, profile, dump, more);
}

// The script's lines, without those of a frame range, with more lines, in frame order.
std::filesystem::path ScriptWith(const std::filesystem::path& out, const std::vector<std::string>& more,
                                 long leaveOutFrom = -1, long leaveOutTo = -1) {
    std::multimap<long, std::string> lines;
    std::ifstream in(kScript);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') {
            const long frame = nlohmann::json::parse(line)["frame"].get<long>();
            if (frame < leaveOutFrom || frame > leaveOutTo) lines.emplace(frame, line);
        }
    for (const std::string& line : more) lines.emplace(nlohmann::json::parse(line)["frame"].get<long>(), line);
    std::ofstream file(out);
    for (const auto& [frame, line] : lines) file << line << '\n';
    return out;
}

}  // namespace

TEST(Level09Napalm, TheRunAimedAlongTheRoadLaysItsPatchesThereAndTheyBurnTheRobotsForTheirTicks) {
    TempDir dir;
    const std::string withoutAim = ScriptWith(dir / "without.jsonl", {}, kAimFrom, kAimTo).string();
    struct Stop {
        long frame;
        std::string script;
        const char* picture;
    };
    const std::vector<Stop> stops = {{4860, kScript, nullptr}, {4960, kScript, "napalm_level09.png"},
                                     {5100, kScript, nullptr}, {5250, kScript, nullptr},
                                     {5100 + 1, withoutAim, nullptr}};
    std::map<long, std::future<std::pair<GameRun, nlohmann::json>>> runs;
    for (const Stop& stop : stops) {
        const std::string tag = std::to_string(stop.frame);
        const std::string picture =
            stop.picture ? " --screenshot \"" + (Screenshots() / stop.picture).string() + "\"" : "";
        // The run without the aim stops at the same frame as the third stop.
        const long frames = stop.frame == 5101 ? 5100 : stop.frame;
        const std::filesystem::path profile = dir / ("p" + tag), dump = dir / (tag + ".json");
        runs[stop.frame] = std::async(std::launch::async, [=, script = stop.script] {
            return Play(script, frames, profile, dump, picture);
        });
    }
    auto at = ReadEachPlay(runs, Read);
    ASSERT_FALSE(::testing::Test::HasFailure());
    // Owned before the aim, nothing laid.
    ASSERT_EQ(at[4860].owned.size(), 1u);
    EXPECT_TRUE(at[4860].patches.empty());
    // Laid from the release point on, eastward along the drag, the gap the plane flies between two.
    EXPECT_TRUE(at[4960].owned.empty()) << "the run was used";
    ASSERT_FALSE(at[4960].run.is_null());
    EXPECT_GE(at[4960].patches.size(), 3u) << "the plane is laying them";
    ASSERT_EQ(at[5100].patches.size(), 6u);
    const float gap = 16 * 0.12f;
    float previous = 10.5f - gap;
    for (const auto& [name, patch] : at[5100].patches) {
        SCOPED_TRACE(name);
        const float x = patch["TargetPoint"][0].get<float>(), y = patch["TargetPoint"][1].get<float>();
        EXPECT_FLOAT_EQ(y, 4.2f) << "on the run's line: the scatter is along x only";
        EXPECT_NEAR(x - previous, gap, 2 * 0.4f + 1e-3f) << "one gap on from the last, within the scatter";
        previous = x;
    }
    EXPECT_NEAR(at[5100].patches.begin()->second["TargetPoint"][0].get<float>(), 10.5f, 0.41f)
        << "the first at the release point";
    // The robots that walked into the fire burn, and are hurt far more than without it.
    float burnt = 0, unburnt = 0;
    int burning = 0;
    for (const auto& [name, enemy] : at[5100].enemies) {
        burnt += enemy.first;
        burning += enemy.second > 0;
    }
    for (const auto& [name, enemy] : at[5101].enemies) unburnt += enemy.first;
    EXPECT_GE(burning, 1);
    EXPECT_LT(burnt, unburnt - 100) << "the napalm's blast and burning";
    // Every patch ticks once per half second of its four: eight ticks, then it has burnt out.
    ASSERT_EQ(at[5250].patches.size(), 6u);
    for (const auto& [name, patch] : at[5250].patches) {
        EXPECT_EQ(patch["ticks"], 8) << name;
        EXPECT_EQ(patch["status"], 5) << name << " burnt out";
    }
    EXPECT_GT(std::filesystem::file_size(Screenshots() / "napalm_level09.png"), 1000u);
}

// The wave save taken as wave 7 begins, given an owned napalm run (level 2, 12 s left), gives it
// back on continuing that wave; resumed and aimed, it launches with its level's values.
TEST(Level09Napalm, AWaveSaveHoldingARunGivesItBackAndTheRestoredRunLaunchesAtItsLevel) {
    TempDir dir;
    const std::string key = "Save Game Level 09 medium Wave 007.xml";
    auto [run, dump] = Play(kScript, 4500, dir / "p", dir / "played.json");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    GiveOwnedStrikes(dir / "p", key, {{"STRIKE_NAPALM", {2, 12}}});
    std::filesystem::copy(dir / "p", dir / "p2", std::filesystem::copy_options::recursive);
    auto [continued, restored] = Play(kScript, 40, dir / "p", dir / "continued.json", "--continue-wave 7");
    ASSERT_EQ(continued.exitCode, 0) << continued.output;
    const NapalmState s = Read(restored);
    ASSERT_EQ(s.owned.size(), 1u) << continued.output;
    EXPECT_EQ(s.owned[0]["UpgradeLevel"], 2);
    EXPECT_NEAR(s.owned[0]["FireReloadTimeLeft"].get<float>(), 12, 1e-4f) << "continued paused: nothing charged";

    // Resumed, the restored run is aimed along the road and launched at level 2.
    const auto aim = dir / "aim.jsonl";
    {
        std::ofstream out(aim);
        out << Press(30, 1244, 30) << '\n'
            << R"({"frame": 50, "type": "mouse", "phase": "move", "x": 1228, "y": 400})" << '\n'
            << R"({"frame": 51, "type": "wheel", "delta": -1})" << '\n'
            << R"({"frame": 60, "type": "touch", "phase": "down", "id": 0, "x": 1228, "y": 508})" << '\n'
            << R"({"frame": 61, "type": "touch", "phase": "move", "id": 0, "world": [9.5, 4.2]})" << '\n'
            << R"({"frame": 62, "type": "touch", "phase": "move", "id": 0, "world": [10.5, 4.2]})" << '\n'
            << R"({"frame": 63, "type": "touch", "phase": "up", "id": 0, "world": [10.5, 4.2]})" << '\n';
    }
    auto [launched, after] = Play(aim.string(), 300, dir / "p2", dir / "launched.json", "--continue-wave 7");
    ASSERT_EQ(launched.exitCode, 0) << launched.output;
    const NapalmState l = Read(after);
    EXPECT_TRUE(l.owned.empty()) << launched.output;
    ASSERT_FALSE(l.run.is_null());
    EXPECT_EQ(l.run["UpgradeLevel"], 2);
    EXPECT_FLOAT_EQ(l.run["Dictionary_CurrentValue"]["Power"].get<float>(), 60) << "twice the row's";
    EXPECT_FLOAT_EQ(l.run["Dictionary_CurrentValue"]["MaxBomb"].get<float>(), 7) << "one patch more";
    EXPECT_EQ(l.patches.size(), 7u);
}

// With the game log on the level pauses itself whenever the last living enemy is gone; the
// logged play presses the pause button ten frames after each of those pauses (the frames the
// seeded run gives). The stored log holds the run with its point and direction; replayed (with the
// player's part the log does not hold: the first wave's call, the speed button and the same
// resumes) it launches the same run at the same step, and the same patches burn the same enemies.
TEST(Level09Napalm, ALoggedRunReplaysToTheSamePatchesTheSameEnemiesBurntAndTheSameMoney) {
    TempDir dir;
    const std::vector<long> resumes = {846, 1787, 2303, 2953, 3517, 4364, 5422};
    constexpr long kCompare = 5100, kStored = 5600;
    std::vector<std::string> more;
    for (long frame : resumes) more.push_back(Press(frame, 1244, 30));
    MakeProfile(dir / "log", [](UserDataList& player) {
        player.SelectedDifficulty = "medium";
        player.GameLog = true;
    });
    std::filesystem::copy(dir / "log", dir / "log2", std::filesystem::copy_options::recursive);
    const std::string loggedScript = ScriptWith(dir / "logged.jsonl", more).string();
    auto played = std::async(std::launch::async, [&] { return Play(loggedScript, kCompare, dir / "log2", dir / "log.json"); });
    auto [stored, storedDump] = Play(loggedScript, kStored, dir / "log", dir / "stored.json");
    ASSERT_EQ(stored.exitCode, 0) << stored.output;
    auto [logged, playedDump] = played.get();
    ASSERT_EQ(logged.exitCode, 0) << logged.output;
    const NapalmState first = Read(playedDump);
    ASSERT_EQ(first.patches.size(), 6u) << "the logged play launched its run";
    std::string log;
    {
        SettingsStore store(dir / "log" / "settings.db");
        log = store.GetString("Log Level 09 medium Wave 007.txt");
    }
    ASSERT_NE(log.find(R"("airstrike","STRIKE_NAPALM"],"I":[0],"V":[{"x":10.5,"y":4.2},{"x":1.0,"y":0.0}])"),
              std::string::npos)
        << log;

    MakeReplayProfile(dir / "replay", log, "Level 09");
    const auto replayScript = dir / "replay.jsonl";
    {
        std::ofstream out(replayScript);
        out << Press(170, 1208, 648) << '\n' << Press(180, 1128, 30) << '\n';
        for (long frame : resumes) out << Press(frame, 1244, 30) << '\n';
    }
    auto [replayed, replayDump] = Play(replayScript.string(), kCompare, dir / "replay", dir / "replay.json");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const NapalmState again = Read(replayDump);
    EXPECT_TRUE(again.owned.empty()) << "the replay used the free run";
    ASSERT_EQ(again.patches.size(), first.patches.size());
    for (const auto& [name, patch] : first.patches) {
        SCOPED_TRACE(name);
        ASSERT_EQ(again.patches.count(name), 1u);
        EXPECT_EQ(again.patches.at(name)["TargetPoint"], patch["TargetPoint"]);
        EXPECT_EQ(again.patches.at(name)["ticks"], patch["ticks"]);
    }
    EXPECT_EQ(again.enemies, first.enemies) << "the same enemies burnt as much";
    EXPECT_EQ(again.money, first.money);
    // The replayed run leaves the owned list within a step of the played one.
    EXPECT_NEAR(again.reloadTimeLeft, first.reloadTimeLeft, 0.02f + 1e-4f);
}
