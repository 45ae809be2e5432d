// The lightning fireball strike played through the game binary: "Level 06" (whose AvailableStrike
// holds it) is played headless from the shipped input script with a fixed seed. The dumps show
// the free strike owned, aimed onto the road and its two fireballs dropped there, registered in
// the tower registry beside the towers, each volley shared among at most three enemies of any
// road by closeness, and both fireballs gone from the registry when their life is over; a wave
// save given an owned strike gives it back on continuing. A picture of the fireballs' arcs goes
// to the build folder's screenshots/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <future>
#include <map>
#include <string>

#include "LevelRun.h"
#include "support/GameProcess.h"
#include "support/PlayerProfile.h"
#include "support/TempDir.h"

namespace {

const std::string kScript = std::string(TD_TEST_DATA_DIR) + "/level06-fireball.jsonl";
constexpr int kSeed = 7;
constexpr float kRadius = 4;

struct FireBallState {
    int money = -1;
    nlohmann::json owned = nlohmann::json::array();
    nlohmann::json registry = nlohmann::json::array();
    // The fireballs by name, and the enemies alive with their positions and health.
    std::map<std::string, nlohmann::json> balls;
    std::map<std::string, nlohmann::json> enemies;
};

FireBallState Read(const nlohmann::json& dump) {
    FireBallState s;
    if (!dump.is_object()) return s;
    for (const auto& o : dump["objects"]) {
        if (!o.contains("fields") || !o["fields"].is_object()) continue;
        const std::string name = o.value("name", "");
        const nlohmann::json& f = o["fields"];
        if (name == "EngineLevel") s.money = f.value("money", -1);
        if (name == "EngineStrike") s.owned = f["Dictionary_StrikeCreatedList"]["STRIKE_LIGHTNING_FIREBALL"];
        if (name == "EngineTower") s.registry = f["Dictionary_RuntimeTower"];
        if (name.rfind("WeaponLightningFireBall", 0) == 0 && f.contains("volleys")) s.balls[name] = f;
        if (f.contains("HealthCurrent") && o.value("active", false)) s.enemies[name] = f;
    }
    return s;
}

bool Registered(const FireBallState& s, const std::string& name) {
    for (const auto& entry : s.registry)
        if (entry == name) return true;
    return false;
}

std::pair<GameRun, nlohmann::json> Play(const std::string& script, long frames, const std::filesystem::path& profile,
                                        const std::filesystem::path& dump, const std::string& more = {}) {
    return PlayLevel("Level 06", kSeed, script, frames, profile, dump, more);
}

float Distance(const nlohmann::json& a, const nlohmann::json& b) {
    const float dx = a[0].get<float>() - b[0].get<float>(), dy = a[1].get<float>() - b[1].get<float>();
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

TEST(Level06FireBall, TheFireballsDropOnTheRoadShareTheirVolleysByClosenessAndLeaveTheRegistryAtTheirEnd) {
    TempDir dir;
    std::map<long, std::future<std::pair<GameRun, nlohmann::json>>> runs;
    for (long frame : {6379L, 6386L, 6420L, 6800L}) {
        const std::string tag = std::to_string(frame);
        const std::string picture =
            frame == 6420 ? " --screenshot \"" + (Screenshots() / "fireball_level06.png").string() + "\"" : "";
        const std::filesystem::path profile = dir / ("p" + tag), dump = dir / (tag + ".json");
        runs[frame] = std::async(std::launch::async, [=] { return Play(kScript, frame, profile, dump, picture); });
    }
    auto at = ReadEachPlay(runs, Read);
    ASSERT_FALSE(::testing::Test::HasFailure());
    // Owned before the aim, nothing dropped.
    ASSERT_EQ(at[6379].owned.size(), 1u);
    EXPECT_TRUE(at[6379].balls.empty());
    // The first fireball near the aim, registered beside the towers, its first volley thrown.
    EXPECT_TRUE(at[6386].owned.empty()) << "the strike was used";
    ASSERT_EQ(at[6386].balls.size(), 1u);
    const auto& [firstName, first] = *at[6386].balls.begin();
    EXPECT_TRUE(Registered(at[6386], firstName));
    EXPECT_LE(Distance(first["TargetPoint"], nlohmann::json::array({-12, 5.5})), kRadius + 2) << "near the aim";
    const nlohmann::json& volley = first["DamageTargetsList"];
    ASSERT_GE(volley.size(), 2u) << "enemies of wave 9 all around";
    EXPECT_LE(volley.size(), 3u) << "no more than its arcs";
    EXPECT_EQ(first["arcsShown"], volley.size()) << "an arc to each";
    // Shared by closeness: (R - d) over the sum, d measured a frame after the volley.
    float sum = 0;
    for (const auto& hit : volley) sum += kRadius - Distance(at[6386].enemies[hit["name"]]["VirtualPosition"], first["VirtualPosition"]);
    float shares = 0;
    for (const auto& hit : volley) {
        SCOPED_TRACE(hit["name"].get<std::string>());
        const float d = Distance(at[6386].enemies[hit["name"]]["VirtualPosition"], first["VirtualPosition"]);
        EXPECT_NEAR(hit["share"].get<float>(), (kRadius - d) / sum, 0.05f);
        shares += hit["share"].get<float>();
    }
    EXPECT_NEAR(shares, 1, 1e-4f) << "a volley deals its power in all";
    // Both dropped, both throwing arcs; the towers' names go on counting past them.
    ASSERT_EQ(at[6420].balls.size(), 2u);
    bool air = false;
    for (const auto& [name, ball] : at[6420].balls) {
        EXPECT_TRUE(Registered(at[6420], name)) << name;
        EXPECT_GE(ball["volleys"].get<int>(), 2) << name;
        for (const auto& hit : ball["DamageTargetsList"])
            air = air || hit["name"].get<std::string>().rfind("Helicopter", 0) == 0;
    }
    EXPECT_TRUE(air) << "arcs reach the helicopters too";
    // Their life is over: removed, out of the registry, which still holds the towers.
    for (const auto& [name, ball] : at[6800].balls) {
        EXPECT_EQ(ball["status"], 5) << name;
        EXPECT_FALSE(Registered(at[6800], name)) << name;
    }
    EXPECT_GE(at[6800].registry.size(), 5u);
    EXPECT_GT(std::filesystem::file_size(Screenshots() / "fireball_level06.png"), 1000u);
}

// The wave save taken as wave 9 begins, given an owned fireball strike (level 1, 20 s left),
// gives it back on continuing that wave with its level and charge time.
TEST(Level06FireBall, AWaveSaveHoldingAFireballStrikeGivesItBackWithItsLevelAndChargeTime) {
    TempDir dir;
    const std::string key = "Save Game Level 06 medium Wave 009.xml";
    auto [run, dump] = Play(kScript, 6300, dir / "p", dir / "played.json");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    GiveOwnedStrikes(dir / "p", key, {{"STRIKE_LIGHTNING_FIREBALL", {1, 20}}});
    auto [continued, restored] = Play(kScript, 40, dir / "p", dir / "continued.json", "--continue-wave 9");
    ASSERT_EQ(continued.exitCode, 0) << continued.output;
    const FireBallState s = Read(restored);
    ASSERT_EQ(s.owned.size(), 1u) << continued.output;
    EXPECT_EQ(s.owned[0]["UpgradeLevel"], 1);
    EXPECT_NEAR(s.owned[0]["FireReloadTimeLeft"].get<float>(), 20, 1e-4f) << "continued paused: nothing charged";
}
