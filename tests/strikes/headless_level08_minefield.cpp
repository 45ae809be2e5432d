// The minefield played through the game binary: "Level 08" (whose AvailableStrike holds it) is
// played headless from the shipped input script with a fixed seed. The dumps show the free
// minefield owned, aimed onto the road and laid there, the first car to reach a mine blown up by
// it, and the other mines still lying in wait; a wave save holding an owned minefield gives it
// back with its level and charge time. A picture of the field with its first blast goes to the
// build folder's screenshots/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <future>
#include <map>
#include <string>

#include "LevelRun.h"
#include "support/PlayerProfile.h"
#include "support/TempDir.h"

namespace {

const std::string kScript = std::string(TD_TEST_DATA_DIR) + "/level08-minefield.jsonl";
constexpr int kSeed = 7;
const std::string kSaveKey = "Save Game Level 08 medium Wave 003.xml";

struct FieldState {
    nlohmann::json owned = nlohmann::json::array();
    // The mines by name: their status, position and whether they are armed.
    std::map<std::string, nlohmann::json> mines;
    std::map<std::string, float> enemies;
};

FieldState Read(const nlohmann::json& dump) {
    FieldState s;
    if (!dump.is_object()) return s;
    for (const auto& o : dump["objects"]) {
        if (!o.contains("fields") || !o["fields"].is_object()) continue;
        const std::string name = o.value("name", "");
        const nlohmann::json& f = o["fields"];
        if (name == "EngineStrike") s.owned = f["Dictionary_StrikeCreatedList"]["STRIKE_MINEFIELD"];
        if (name.rfind("WeaponMine", 0) == 0 && f.contains("detonatorStart")) s.mines[name] = f;
        if (f.contains("HealthCurrent") && o.value("active", false)) s.enemies[name] = f["HealthCurrent"];
    }
    return s;
}

std::pair<GameRun, nlohmann::json> Play(const std::string& script, long frames, const std::filesystem::path& profile,
                                        const std::filesystem::path& dump, const std::string& more = {}) {
    return PlayLevel("Level 08", kSeed, script, frames, profile, dump, more);
}

}  // namespace

TEST(Level08Minefield, TheFreeMinefieldIsLaidOnTheRoadAndTheFirstCarToReachAMineIsBlownUp) {
    TempDir dir;
    std::map<long, std::future<std::pair<GameRun, nlohmann::json>>> runs;
    for (long frame : {3990L, 4030L, 4150L}) {
        const std::string tag = std::to_string(frame);
        const std::string picture =
            frame == 4030 ? " --screenshot \"" + (Screenshots() / "minefield_level08.png").string() + "\"" : "";
        const std::filesystem::path profile = dir / ("p" + tag), dump = dir / (tag + ".json");
        runs[frame] = std::async(std::launch::async, [=] {
            return Play(kScript, frame, profile, dump, picture);
        });
    }
    auto at = ReadEachPlay(runs, Read);
    ASSERT_FALSE(::testing::Test::HasFailure());
    // Owned before the aim, nothing laid yet.
    ASSERT_EQ(at[3990].owned.size(), 1u);
    EXPECT_TRUE(at[3990].mines.empty());
    // Laid: six mines, the first near the aim, the others inside the ring of radius 3.
    EXPECT_TRUE(at[4030].owned.empty()) << "the strike was used";
    ASSERT_EQ(at[4030].mines.size(), 6u);
    int nearAim = 0, blasted = 0;
    for (const auto& [name, mine] : at[4030].mines) {
        SCOPED_TRACE(name);
        const float dx = mine["VirtualPosition"][0].get<float>() - 0.5f;
        const float dy = mine["VirtualPosition"][1].get<float>() - 0.3f;
        const float d = std::sqrt(dx * dx + dy * dy);
        EXPECT_LE(d, 3.f) << "on the aim or inside its ring";
        nearAim += d <= 0.75f * 1.5f;
        blasted += mine["status"].get<int>() != 2;
    }
    EXPECT_GE(nearAim, 1);
    EXPECT_EQ(blasted, 1) << "the first car set off one mine";
    int dead = 0;
    for (const auto& [name, health] : at[4030].enemies) dead += health <= 0;
    EXPECT_GE(dead, 1) << "and was blown up by it";
    // The blasted mine is gone; the rest still lie in wait, unarmed.
    EXPECT_EQ(at[4150].mines.size(), 5u);
    for (const auto& [name, mine] : at[4150].mines) {
        EXPECT_EQ(mine["status"], 2) << name;
        EXPECT_FALSE(mine["detonatorStart"].get<bool>()) << name;
    }
    EXPECT_GT(std::filesystem::file_size(Screenshots() / "minefield_level08.png"), 1000u);
}

// A wave save holding an owned minefield (level 2, 12 s left) gives it back on continuing that
// wave, with its level and charge time, and the level's play goes on from there.
TEST(Level08Minefield, AWaveSaveHoldingAMinefieldGivesItBackWithItsLevelAndChargeTime) {
    TempDir dir;
    auto [run, dump] = Play(kScript, 3900, dir / "p", dir / "played.json");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    GiveOwnedStrikes(dir / "p", kSaveKey, {{"STRIKE_MINEFIELD", {2, 12}}});
    auto [continued, restored] = Play(kScript, 40, dir / "p", dir / "continued.json", "--continue-wave 3");
    ASSERT_EQ(continued.exitCode, 0) << continued.output;
    const FieldState s = Read(restored);
    ASSERT_EQ(s.owned.size(), 1u) << continued.output;
    EXPECT_EQ(s.owned[0]["UpgradeLevel"], 2);
    EXPECT_NEAR(s.owned[0]["FireReloadTimeLeft"].get<float>(), 12, 1e-4f) << "continued paused: nothing charged";
}
