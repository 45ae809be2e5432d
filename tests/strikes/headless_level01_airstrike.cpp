// The air strike played through the game binary: "Level 01" (whose AvailableStrike holds it) is
// played headless from the shipped input script with a fixed seed. The dumps taken along the way
// show what the player would see: the free reload's countdown on the strike button and its free
// strike; an aim onto a buildable cell and an aim released on the strike panel, both refused and
// the strike given back; an aim onto the road, the plane crossing the map, its bombs falling on
// the target and its ring and the soldiers there hurt; the next strike charging a level while it
// is owned, aimed while the game is paused and launched when it resumes, with the level's power
// and bomb count. Pictures of the plane over the map and of the blasts go to the build folder's
// screenshots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "LevelRun.h"
#include "core/DictionaryDocument.h"
#include "core/UserDataDocument.h"
#include "engine/SettingsStore.h"
#include "level/LevelSaveDocument.h"
#include "support/GameProcess.h"
#include "support/PlayerProfile.h"
#include "support/TempDir.h"

namespace {

const std::string kScript = std::string(TD_TEST_DATA_DIR) + "/level01-airstrike.jsonl";
constexpr int kSeed = 7;

struct StrikeState {
    int money = -1;
    bool paused = false;
    // The owned air strikes (level, time left, period) and the kind manager's reload time.
    nlohmann::json owned = nlohmann::json::array();
    float reloadTimeLeft = -2;
    // The launched strike, when there is one.
    nlohmann::json strike;
    // The bombs made, by name: their status, target point and power.
    std::map<std::string, nlohmann::json> bombs;
    // The enemies alive and their health.
    std::map<std::string, float> enemies;
    std::string countLabel, chargeLabel;
    bool buttonInteractable = false;
};

const nlohmann::json* UiNode(const nlohmann::json& node, const std::string& path) {
    if (node.is_object()) {
        if (node.value("path", "") == path) return &node;
        for (const auto& [key, value] : node.items())
            if (const nlohmann::json* found = UiNode(value, path)) return found;
    } else if (node.is_array()) {
        for (const auto& value : node)
            if (const nlohmann::json* found = UiNode(value, path)) return found;
    }
    return nullptr;
}

StrikeState Read(const nlohmann::json& dump) {
    StrikeState s;
    if (!dump.is_object()) return s;
    for (const auto& o : dump["objects"]) {
        if (!o.contains("fields") || !o["fields"].is_object()) continue;
        const std::string name = o.value("name", "");
        const nlohmann::json& f = o["fields"];
        if (name == "EngineLevel") {
            s.money = f.value("money", -1);
            s.paused = f.value("isPause", false);
        }
        if (name == "EngineStrike") s.owned = f["Dictionary_StrikeCreatedList"]["STRIKE_AIRSTRIKE"];
        if (name == "STRIKE_AIRSTRIKE" && f.contains("ReloadTimeLeft")) s.reloadTimeLeft = f["ReloadTimeLeft"];
        if (f.contains("isDropping") && f.value("StrikeName", "") == "STRIKE_AIRSTRIKE" &&
            (f["isDropping"].get<bool>() || f["planeShown"].get<bool>() || s.strike.is_null()))
            s.strike = f;
        if (name.rfind("WeaponBomber", 0) == 0) s.bombs[name] = f;
        if (f.contains("HealthCurrent") && o.value("active", false)) s.enemies[name] = f["HealthCurrent"];
    }
    const std::string button = "Canvas/Panel_Strike/Viewport/Content/STRIKE_AIRSTRIKE";
    if (const nlohmann::json* b = UiNode(dump["ui"], button)) s.buttonInteractable = b->value("interactable", false);
    if (const nlohmann::json* t = UiNode(dump["ui"], button + "/Count")) s.countLabel = t->value("text", "");
    if (const nlohmann::json* t = UiNode(dump["ui"], button + "/Charge")) s.chargeLabel = t->value("text", "");
    return s;
}

std::pair<GameRun, nlohmann::json> Play(const std::string& script, long frames, const std::filesystem::path& profile,
                                        const std::filesystem::path& dump, const std::string& more = {}) {
    return PlayLevel("Level 01", kSeed, script, frames, profile, dump, more);
}

// The script's lines up to a frame, with more lines, in frame order.
std::filesystem::path ScriptWith(const std::filesystem::path& out, long upTo, const std::vector<std::string>& more) {
    std::multimap<long, std::string> lines;
    std::ifstream in(kScript);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') {
            const long frame = nlohmann::json::parse(line)["frame"].get<long>();
            if (frame <= upTo) lines.emplace(frame, line);
        }
    for (const std::string& line : more) lines.emplace(nlohmann::json::parse(line)["frame"].get<long>(), line);
    std::ofstream file(out);
    for (const auto& [frame, line] : lines) file << line << '\n';
    return out;
}

}  // namespace

TEST(Level01AirStrike, TheFreeStrikeIsRefusedOffTheMapLaunchedOnTheRoadAndChargedWhileOwned) {
    TempDir dir;
    GameRun first = RunGame("--headless --scene \"Level 01\" --frames 30 --profile \"" + (dir / "first").string() + "\"");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    struct Stop {
        long frame;
        const char* picture;
    };
    const std::vector<Stop> stops = {{2700, nullptr}, {2900, nullptr}, {2950, nullptr},
                                     {3008, "airstrike_plane.png"}, {3022, "airstrike_blasts.png"},
                                     {3060, nullptr}, {6790, nullptr}, {6830, nullptr}, {6960, nullptr}};
    // Each stop from a copy of the same profile, all at once.
    std::map<long, std::future<std::pair<GameRun, nlohmann::json>>> runs;
    for (const Stop& stop : stops) {
        const std::string tag = std::to_string(stop.frame);
        std::filesystem::copy(dir / "first", dir / ("p" + tag), std::filesystem::copy_options::recursive);
        std::string args = "--headless --scene \"Level 01\" --seed " + std::to_string(kSeed) + " --input \"" + kScript +
                           "\" --frames " + tag + " --dump \"" + (dir / (tag + ".json")).string() + "\" --profile \"" +
                           (dir / ("p" + tag)).string() + "\"";
        if (stop.picture) args += " --screenshot \"" + (Screenshots() / stop.picture).string() + "\"";
        const std::filesystem::path dump = dir / (tag + ".json");
        runs[stop.frame] = std::async(std::launch::async, [args, dump] {
            GameRun run = RunGame(args);
            return std::make_pair(run, ReadJsonFile(dump));
        });
    }
    auto at = ReadEachPlay(runs, Read);
    ASSERT_FALSE(::testing::Test::HasFailure());

    // The free reload's countdown, 4 s left, nothing owned.
    EXPECT_TRUE(at[2700].owned.empty());
    EXPECT_NEAR(at[2700].reloadTimeLeft, 4.36f, 0.1f);
    // The label is written about once a second: it reads the last whole second it was given.
    EXPECT_TRUE(at[2700].chargeLabel == "00:04" || at[2700].chargeLabel == "00:05") << at[2700].chargeLabel;
    EXPECT_FALSE(at[2700].buttonInteractable);
    // The free strike: counted on the button, charging.
    ASSERT_EQ(at[2900].owned.size(), 1u);
    EXPECT_EQ(at[2900].countLabel, "1");
    EXPECT_TRUE(at[2900].buttonInteractable);
    EXPECT_EQ(at[2900].chargeLabel.back(), '%');
    EXPECT_FLOAT_EQ(at[2900].reloadTimeLeft, 0) << "held at 0 while one is owned";
    // Aimed onto a buildable cell, then released on the panel: both refused, the strike given back.
    ASSERT_EQ(at[2950].owned.size(), 1u);
    EXPECT_TRUE(at[2950].buttonInteractable);
    EXPECT_FALSE(at[2950].strike.value("planeShown", true));
    EXPECT_TRUE(at[2950].bombs.empty());
    // Aimed onto the road: the strike leaves the list, the plane crosses and drops.
    EXPECT_TRUE(at[3008].owned.empty());
    EXPECT_TRUE(at[3008].strike.value("planeShown", false));
    EXPECT_TRUE(at[3022].strike.value("isDropping", false));
    ASSERT_EQ(at[3060].bombs.size(), 5u);
    int near = 0;
    for (const auto& [name, bomb] : at[3060].bombs) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bomb["status"], 5) << "fallen and removed";
        const float dx = bomb["TargetPoint"][0].get<float>() + 12, dy = bomb["TargetPoint"][1].get<float>() - 4;
        const float d = std::sqrt(dx * dx + dy * dy);
        EXPECT_LE(d, 3 + 0.6f + 0.45f) << "on the target or its ring";
        near += d <= 0.22f;
    }
    EXPECT_EQ(near, 1) << "one on the target, four on the ring";
    // The soldiers on the road were hurt: some die, and their kills pay.
    int hurt = 0;
    for (const auto& [name, health] : at[3060].enemies) hurt += health <= 0;
    EXPECT_GE(hurt, 3);
    EXPECT_GT(at[3060].money, at[2950].money);
    // The next free strike, owned since, charged a level: its period 2.35 times as long.
    ASSERT_EQ(at[6790].owned.size(), 1u);
    EXPECT_EQ(at[6790].owned[0]["UpgradeLevel"], 1);
    EXPECT_NEAR(at[6790].owned[0]["FireReloadTimeTotal"].get<float>(), 70.5f, 1e-3f);
    EXPECT_GE(std::stoi(at[6790].chargeLabel), 100);
    // Aimed while paused: off the list at once, the plane waits.
    EXPECT_TRUE(at[6830].paused);
    EXPECT_TRUE(at[6830].owned.empty());
    EXPECT_FALSE(at[6830].strike.value("planeShown", true));
    EXPECT_FALSE(at[6830].strike.value("isDropping", true));
    EXPECT_EQ(at[6830].strike["UpgradeLevel"], 1);
    // Launched on resume, at its level: double power, one more bomb.
    EXPECT_FALSE(at[6960].paused);
    EXPECT_EQ(at[6960].strike["countAllMissle"], 6);
    EXPECT_FLOAT_EQ(at[6960].strike["Dictionary_CurrentValue"]["Power"].get<float>(), 400);
    EXPECT_FLOAT_EQ(at[6960].strike["Dictionary_CurrentValue"]["FireRadiusWeapon"].get<float>(), 2.75f);
    EXPECT_GT(at[6960].bombs.size(), 5u);
    EXPECT_GT(at[6960].money, at[6830].money);
    for (const char* picture : {"airstrike_plane.png", "airstrike_blasts.png"})
        EXPECT_GT(std::filesystem::file_size(Screenshots() / picture), 1000u) << picture;
}

// The wave save taken as wave 6 begins holds the air strike then owned (charging, level 0) and
// the kind manager's reload; continuing from that wave gives the player the same strike with the
// same level and time left.
TEST(Level01AirStrike, AWaveSaveRestoresTheOwnedStrikeWithItsLevelAndChargeTime) {
    TempDir dir;
    MakeProfile(dir / "p", [](UserDataList& player) { player.SelectedDifficulty = "medium"; });
    auto [run, dump] = Play(kScript, 6600, dir / "p", dir / "played.json");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string saved;
    {
        SettingsStore store(dir / "p" / "settings.db");
        saved = store.GetString("Save Game Level 01 medium Wave 006.xml");
    }
    ASSERT_FALSE(saved.empty()) << run.output;
    LevelSaveDocument save;
    std::string error;
    ASSERT_EQ(LevelSaveDocument::Read(saved, save, error), LevelSaveDocument::ReadResult::Read) << error;
    const StrikeSaveRecord* air = nullptr;
    for (const StrikeSaveRecord& r : save.strikes)
        if (r.name == "STRIKE_AIRSTRIKE") air = &r;
    ASSERT_NE(air, nullptr);
    ASSERT_EQ(air->items.size(), 1u) << "owned when the wave began";
    EXPECT_EQ(air->ReloadTimeLeft, 0.f);
    const float timeLeft = air->items[0].FireReloadTimeLeft;
    EXPECT_GT(timeLeft, 0);
    EXPECT_LT(timeLeft, 30);

    auto [continued, restored] = Play(kScript, 40, dir / "p", dir / "continued.json", "--continue-wave 6");
    ASSERT_EQ(continued.exitCode, 0) << continued.output;
    const StrikeState s = Read(restored);
    ASSERT_EQ(s.owned.size(), 1u) << continued.output;
    EXPECT_EQ(s.owned[0]["UpgradeLevel"], air->items[0].UpgradeLevel);
    EXPECT_NEAR(s.owned[0]["FireReloadTimeLeft"].get<float>(), timeLeft, 1e-4f) << "continued paused: nothing charged";
    EXPECT_FLOAT_EQ(s.owned[0]["FireReloadTimeTotal"].get<float>(), 30);
    EXPECT_FLOAT_EQ(s.reloadTimeLeft, 0);
    EXPECT_EQ(s.countLabel, "1");
}

// With the game log on the level pauses itself whenever the last living enemy is gone, so the
// logged play is the script up to its first air strike with a press of the pause button ten
// frames after each of those pauses (the frames the seeded run gives). The stored log holds the
// "airstrike" entry; replayed (with the player's part the log does not hold: the first wave's
// call, the speed button and the same resumes) it launches the same strike at the same step, and
// the same enemies are hit and the same money earned.
TEST(Level01AirStrike, ALoggedAirStrikeReplaysToTheSameEnemiesHitAndTheSameMoney) {
    TempDir dir;
    const std::vector<long> resumes = {1035, 2310, 3640};
    // Just after the bombs fell (the munitions are still there), and once the log is stored.
    constexpr long kCompare = 3060, kStored = 3800;
    std::vector<std::string> more;
    for (long frame : resumes) more.push_back(Press(frame, 1244, 30));
    MakeProfile(dir / "log", [](UserDataList& player) {
        player.SelectedDifficulty = "medium";
        player.GameLog = true;
    });
    std::filesystem::copy(dir / "log", dir / "log2", std::filesystem::copy_options::recursive);
    const std::string loggedScript = ScriptWith(dir / "logged.jsonl", 3000, more).string();
    auto [logged, playedDump] = Play(loggedScript, kCompare, dir / "log2", dir / "log.json");
    ASSERT_EQ(logged.exitCode, 0) << logged.output;
    const StrikeState played = Read(playedDump);
    ASSERT_EQ(played.bombs.size(), 5u) << "the logged play launched its strike";
    auto [stored, storedDump] = Play(loggedScript, kStored, dir / "log", dir / "stored.json");
    ASSERT_EQ(stored.exitCode, 0) << stored.output;
    std::string log;
    {
        SettingsStore store(dir / "log" / "settings.db");
        log = store.GetString("Log Level 01 medium Wave 003.txt");
    }
    ASSERT_NE(log.find(R"("airstrike","STRIKE_AIRSTRIKE")"), std::string::npos) << log;

    MakeReplayProfile(dir / "replay", log);
    const auto replayScript = dir / "replay.jsonl";
    {
        std::ofstream out(replayScript);
        out << Press(90, 1208, 648) << '\n' << Press(170, 1128, 30) << '\n';
        for (long frame : resumes) out << Press(frame, 1244, 30) << '\n';
    }
    auto [replayed, replayDump] = Play(replayScript.string(), kCompare, dir / "replay", dir / "replay.json");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const StrikeState again = Read(replayDump);
    EXPECT_TRUE(again.owned.empty()) << "the replay used the free strike";
    ASSERT_EQ(again.bombs.size(), played.bombs.size());
    for (const auto& [name, bomb] : played.bombs) {
        SCOPED_TRACE(name);
        ASSERT_EQ(again.bombs.count(name), 1u);
        EXPECT_EQ(again.bombs.at(name)["TargetPoint"], bomb["TargetPoint"]);
    }
    EXPECT_EQ(again.enemies, played.enemies) << "the same enemies hurt as much";
    EXPECT_EQ(again.money, played.money);
}
