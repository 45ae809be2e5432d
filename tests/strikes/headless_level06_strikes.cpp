// The black hole and the tower improvement items played through the game binary on "Level 06",
// whose AvailableStrike offers them. A seeded play from the shipped input script builds three
// machine guns (one upgraded); its save of wave 3 is given an owned black hole and one of each
// tower item, and the level is continued from that wave with a second script: the black hole
// aimed onto the road takes the soldiers there one by one and gives them back in that order where
// they were taken, and they walk on; the hell-fire item aimed at the unupgraded guns is refused;
// the upgrade item aimed over the two guns of the first bend upgrades them and not the third; the
// hell-fire item over the upgraded gun readies its hell fire. The wave save gives each kind back
// with its level and charge time, and the action log of the continued play, replayed, takes the
// same enemies and improves the same towers. Pictures go to the build folder's screenshots/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "LevelRun.h"
#include "support/PlayerProfile.h"
#include "support/TempDir.h"

namespace {

const std::string kTowers = std::string(TD_TEST_DATA_DIR) + "/level06-towers.jsonl";
const std::string kStrikes = std::string(TD_TEST_DATA_DIR) + "/level06-strikes.jsonl";
constexpr int kSeed = 7;
const std::string kSaveKey = "Save Game Level 06 medium Wave 003.xml";
const std::vector<std::string> kKinds = {"STRIKE_BLACKHOLE", "STRIKE_TOWER_UPGRADE", "STRIKE_TOWER_HELLFIRE"};

struct Seen {
    // Owned strikes per kind, as the strike manager lists them.
    std::map<std::string, nlohmann::json> owned;
    // The launched black hole, when there is one.
    nlohmann::json hole;
    // Enemies by name: status, whether drawn, position on their lane, logical position.
    std::map<std::string, nlohmann::json> enemies;
    // Towers by name: stage, status, hell-fire status.
    std::map<std::string, nlohmann::json> towers;
    int money = -1;
    long counter = -1;
    std::string lastSound;
};

Seen Read(const nlohmann::json& dump) {
    Seen s;
    if (!dump.is_object()) return s;
    for (const auto& o : dump["objects"]) {
        if (!o.contains("fields") || !o["fields"].is_object()) continue;
        const std::string name = o.value("name", "");
        const nlohmann::json& f = o["fields"];
        if (name == "EngineStrike")
            for (const std::string& kind : kKinds) s.owned[kind] = f["Dictionary_StrikeCreatedList"][kind];
        if (name == "EngineLevel") {
            s.money = f.value("money", -1);
            s.counter = f.value("GamePlayCounter", -1L);
        }
        if (name == "EngineAudio") s.lastSound = f.value("lastSound", "");
        if (f.contains("countCaptured") && f.value("phase", "") != "owned") s.hole = f;
        if (f.contains("HealthCurrent") && f.contains("PositionPath") && f.value("HealthCurrent", 0.f) > 0) {
            nlohmann::json e = f;
            e["active"] = o.value("active", false);
            s.enemies[f.value("UniqueName", name)] = e;
        }
        if (name.rfind("TOWER_", 0) == 0 && f.contains("UpgradeStage")) s.towers[name] = f;
    }
    return s;
}

std::pair<GameRun, nlohmann::json> Play(const std::string& script, long frames, const std::filesystem::path& profile,
                                        const std::filesystem::path& dump, const std::string& more = {}) {
    return PlayLevel("Level 06", kSeed, script, frames, profile, dump, more);
}

// The played profile with its save of wave 3 holding an owned black hole and one of each item.
void Prepare(const std::filesystem::path& dir, bool gameLog) {
    MakeProfile(dir / "p", [gameLog](UserDataList& player) {
        player.SelectedDifficulty = "medium";
        player.GameLog = gameLog;
    });
    auto [run, dump] = Play(kTowers, 2700, dir / "p", dir / "played.json");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    GiveOwnedStrikes(dir / "p", kSaveKey,
                     {{"STRIKE_BLACKHOLE", {0, 50}}, {"STRIKE_TOWER_UPGRADE", {1, 20}}, {"STRIKE_TOWER_HELLFIRE", {0, 30}}});
}

// Runs the continued play to each frame from its own copy of the prepared profile, all at once.
std::map<long, Seen> ContinuedAt(const std::filesystem::path& dir, const std::string& script,
                                 const std::filesystem::path& prepared, const std::vector<long>& frames,
                                 const std::map<long, std::string>& pictures = {}) {
    std::map<long, std::future<std::pair<GameRun, nlohmann::json>>> runs;
    for (long frame : frames) {
        const std::string tag = std::to_string(frame);
        std::filesystem::copy(prepared, dir / ("c" + tag), std::filesystem::copy_options::recursive);
        std::string more = "--continue-wave 3";
        if (auto it = pictures.find(frame); it != pictures.end())
            more += " --screenshot \"" + (Screenshots() / it->second).string() + "\"";
        runs[frame] = std::async(std::launch::async, [=] {
            return Play(script, frame, dir / ("c" + tag), dir / ("c" + tag + ".json"), more);
        });
    }
    auto at = ReadEachPlay(runs, Read);
    return at;
}

// The tower standing at a point (its name), or empty.
std::string TowerAt(const Seen& s, float x, float y) {
    for (const auto& [name, t] : s.towers)
        if (std::fabs(t["VirtualPosition"][0].get<float>() - x) < 0.01f &&
            std::fabs(t["VirtualPosition"][1].get<float>() - y) < 0.01f)
            return name;
    return {};
}

}  // namespace

TEST(Level06Strikes, TheBlackHoleGivesItsCatchBackInOrderAndTheItemsImproveOnlyTheTowersInTheirCircle) {
    TempDir dir;
    Prepare(dir.Path(), false);
    const std::map<long, Seen> at =
        ContinuedAt(dir.Path(), kStrikes, dir / "p", {20, 830, 1330, 1340, 1360, 1460, 1490, 1516, 1525},
                    {{830, "black_hole_level06.png"}, {1516, "tower_item_level06.png"}});
    ASSERT_EQ(at.size(), 9u);

    // The wave save gave each kind back with its level and charge time (continued paused).
    struct Owned {
        const char* kind;
        int level;
        float left;
    };
    for (Owned o : {Owned{"STRIKE_BLACKHOLE", 0, 50}, Owned{"STRIKE_TOWER_UPGRADE", 1, 20},
                    Owned{"STRIKE_TOWER_HELLFIRE", 0, 30}}) {
        SCOPED_TRACE(o.kind);
        const nlohmann::json& owned = at.at(20).owned.at(o.kind);
        ASSERT_EQ(owned.size(), 1u);
        EXPECT_EQ(owned[0]["UpgradeLevel"], o.level);
        EXPECT_NEAR(owned[0]["FireReloadTimeLeft"].get<float>(), o.left, 1e-4f);
    }

    // Capturing: the enemies taken are those within 4.5 of the aim, gone from the map, taken
    // furthest along first; the others walk.
    const Seen& taking = at.at(830);
    ASSERT_TRUE(taking.hole.is_object());
    EXPECT_EQ(taking.hole["phase"], "capturing");
    std::vector<std::string> caught = taking.hole["CapturedList"];
    ASSERT_GE(caught.size(), 2u);
    float previous = 2;
    for (const std::string& name : caught) {
        SCOPED_TRACE(name);
        const nlohmann::json& e = taking.enemies.at(name);
        EXPECT_EQ(e["status"], 3) << "Disable";
        EXPECT_FALSE(e["active"].get<bool>()) << "not drawn";
        const float dx = e["VirtualPosition"][0].get<float>() + 10, dy = e["VirtualPosition"][1].get<float>() - 1.5f;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy), 4.5f);
        EXPECT_LE(e["PositionPath"].get<float>(), previous) << "furthest along first";
        previous = e["PositionPath"];
    }
    int walking = 0;
    for (const auto& [name, e] : taking.enemies) walking += e["status"] == 2 && e["active"].get<bool>();
    EXPECT_GE(walking, 1) << "the rest of the wave walks on";

    // Given back one by one in the order taken, where they were taken, and walking on.
    const std::vector<std::pair<long, size_t>> released = {{1330, 1}, {1340, 2}, {1360, 3}};
    for (const auto& [frame, count] : released) {
        SCOPED_TRACE(frame);
        const Seen& s = at.at(frame);
        for (size_t i = 0; i < caught.size(); ++i) {
            SCOPED_TRACE(caught[i]);
            const nlohmann::json& now = s.enemies.at(caught[i]);
            const nlohmann::json& then = taking.enemies.at(caught[i]);
            const bool back = i < std::min(count, caught.size());
            EXPECT_EQ(now["status"], back ? 2 : 3);
            EXPECT_EQ(now["active"].get<bool>(), back);
            if (!back) {
                EXPECT_EQ(now["VirtualPosition"], then["VirtualPosition"]) << "held where it was taken";
            }
        }
    }
    int walkedOn = 0;
    for (const std::string& name : caught) {
        auto later = at.at(1460).enemies.find(name);
        if (later == at.at(1460).enemies.end()) continue;  // shot since
        EXPECT_GT(later->second["PositionPath"].get<float>(), taking.enemies.at(name)["PositionPath"].get<float>()) << name;
        ++walkedOn;
    }
    EXPECT_GE(walkedOn, 1) << "given back, they walk on along their lanes";

    const Seen& refused = at.at(1460);
    const std::string first = TowerAt(refused, -4, -0.5f), second = TowerAt(refused, -4.5f, 3.5f),
                      third = TowerAt(refused, 5.5f, 1.5f);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(refused.towers.at(third)["UpgradeStage"], 1);
    // The hell-fire item between the two guns of stage 0: refused, still owned.
    EXPECT_EQ(refused.owned.at("STRIKE_TOWER_HELLFIRE").size(), 1u);
    EXPECT_EQ(refused.lastSound, "Sounds/SOUND_INVALID_SELECTED");
    for (const std::string& t : {first, second}) EXPECT_EQ(refused.towers.at(t)["StatusHellFire"], 0);
    // Over the upgraded gun: its hell fire is ready at once.
    const Seen& readied = at.at(1490);
    EXPECT_TRUE(readied.owned.at("STRIKE_TOWER_HELLFIRE").empty());
    EXPECT_EQ(readied.towers.at(third)["StatusHellFire"], 1) << "AVAILABLE";
    EXPECT_EQ(readied.towers.at(third)["status"], 2) << "no upgrade from the hell-fire item";
    // The upgrade item over the first bend: both guns there upgrade, the third does not.
    EXPECT_EQ(at.at(1516).owned.at("STRIKE_TOWER_UPGRADE").size(), 1u) << "still aiming";
    const Seen& upgraded = at.at(1525);
    EXPECT_TRUE(upgraded.owned.at("STRIKE_TOWER_UPGRADE").empty());
    EXPECT_EQ(upgraded.towers.at(first)["status"], 4) << "Upgrade";
    EXPECT_EQ(upgraded.towers.at(second)["status"], 4);
    EXPECT_EQ(upgraded.towers.at(third)["status"], 2);
    EXPECT_EQ(upgraded.money, at.at(1516).money) << "free of charge";
    EXPECT_GT(std::filesystem::file_size(Screenshots() / "black_hole_level06.png"), 1000u);
    EXPECT_GT(std::filesystem::file_size(Screenshots() / "tower_item_level06.png"), 1000u);
}

// The continued play with the action log on logs the three launches (not the refused aim); the
// log replayed from the same save, with none of the aims, takes the same enemies and improves the
// same towers.
TEST(Level06Strikes, TheLoggedLaunchesReplayToTheSameCatchAndTheSameImprovedTowers) {
    TempDir dir;
    Prepare(dir.Path(), false);
    auto settings = [](bool replay) {
        return [replay](UserDataList& player) {
            player.SelectedDifficulty = "medium";
            player.GameLog = true;
            player.GameLogReplay = replay;
            player.GameReplay = replay;
        };
    };
    std::filesystem::copy(dir / "p", dir / "live", std::filesystem::copy_options::recursive);
    std::filesystem::copy(dir / "p", dir / "replay", std::filesystem::copy_options::recursive);
    WritePlayer(dir / "live", settings(false));
    constexpr long kCompare = 1530;
    auto [live, liveDump] = Play(kStrikes, kCompare, dir / "live", dir / "live.json", "--continue-wave 3");
    ASSERT_EQ(live.exitCode, 0) << live.output;
    std::vector<std::string> lines;
    for (const auto& o : liveDump["objects"])
        if (o.value("name", "") == "EngineLevel") lines = o["fields"]["GameLogList"];
    std::string log;
    int launches = 0;
    for (const std::string& line : lines) {
        log += line + "\r\n";
        launches += line.find(R"("airstrike")") != std::string::npos;
    }
    EXPECT_EQ(launches, 3) << log;
    for (const std::string& kind : kKinds) EXPECT_NE(log.find(kind), std::string::npos) << kind;

    WritePlayer(dir / "replay", settings(true));
    StoreWithDigest(dir / "replay", "Log Level 06 medium Wave 003.txt", log);
    const auto script = dir / "resume.jsonl";
    {
        std::ofstream out(script);
        out << R"({"frame": 30, "type": "click", "x": 1244, "y": 30, "device": "touch"})" << "\n";
    }
    auto [replay, replayDump] = Play(script.string(), kCompare, dir / "replay", dir / "replay.json", "--continue-wave 3");
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const Seen played = Read(liveDump), again = Read(replayDump);
    ASSERT_TRUE(played.hole.is_object());
    ASSERT_TRUE(again.hole.is_object()) << "the replay launched the black hole";
    EXPECT_EQ(again.hole["CapturedList"], played.hole["CapturedList"]);
    ASSERT_EQ(again.towers.size(), played.towers.size());
    for (const auto& [name, t] : played.towers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(again.towers.at(name)["status"], t["status"]);
        EXPECT_EQ(again.towers.at(name)["StatusHellFire"], t["StatusHellFire"]);
        EXPECT_EQ(again.towers.at(name)["UpgradeStage"], t["UpgradeStage"]);
    }
    for (const std::string& kind : kKinds) EXPECT_EQ(again.owned.at(kind), played.owned.at(kind)) << kind;
    EXPECT_EQ(again.money, played.money);
}
