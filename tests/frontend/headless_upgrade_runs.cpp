// The upgrade tree through the game binary, headless, as a player uses it: the level map's
// upgrade button opens it, stars earned in the levels buy upgrades along a chain, an upgrade the
// stars do not cover is not offered, the reset returns every star, and the states outlast the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/DictionaryDocument.h"
#include "core/LevelData.h"
#include "support/GameProcess.h"
#include "support/PlayerProfile.h"
#include "support/ScriptedRun.h"
#include "support/TempDir.h"

namespace {

struct Outcome {
    GameRun game;
    nlohmann::json dump;
};

// A run of the game: from its start, or from a scene; `frames` frames, an optional script, the
// dump and a picture of the last frame.
Outcome Play(const TempDir& dir, const std::filesystem::path& profile, const std::string& scene, int frames,
             const std::string& script, const std::string& picture = "") {
    static int count = 0;
    const std::string tag = "upgrade-" + std::to_string(++count);
    std::string args = "--headless --seed 5 --frames " + std::to_string(frames) + " --profile \"" + profile.string() +
                       "\" --dump \"" + (dir / (tag + ".json")).string() + "\"";
    if (!scene.empty()) args += " --scene " + scene;
    if (!script.empty()) {
        WriteTestFile(dir / (tag + ".jsonl"), script);
        args += " --input \"" + (dir / (tag + ".jsonl")).string() + "\"";
    }
    if (!picture.empty()) args += " --screenshot \"" + Screenshot(picture).string() + "\"";
    Outcome run;
    run.game = RunGameWith("env -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8", args);
    run.dump = ReadJsonFile(dir / (tag + ".json"));
    return run;
}

const nlohmann::json& Scene(const nlohmann::json& dump) {
    return Fields(dump, "UpgradeScene");
}

// The stored level progress of a profile: the first-start list with `stars` awards in the
// levels' medium results, three at most each.
void EarnStars(const std::filesystem::path& profile, int stars) {
    std::filesystem::create_directories(profile);
    std::ifstream in(std::string(TD_DATA_DIR) + "/firststart/UserDataLevels.xml", std::ios::binary);
    const std::string firstStart{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto levels = DictionaryDocument::Read<std::string, LevelData>(firstStart);
    for (auto& [key, level] : levels) {
        const int award = std::min(stars, 3);
        level.Dictionary_DifficultyData.at("medium").Dictionary_Data["award"] = std::to_string(award);
        stars -= award;
    }
    StoreWithDigest(profile, "UserDataLevels.xml", DictionaryDocument::Write(levels));
}

// Screen points of the scene's controls on the 1280 x 720 screen.
constexpr int kChainY = 175, kMachineGun1X = 63, kMachineGun2X = 125, kMachineGun3X = 187;
constexpr int kBuyX = 1110, kBuyY = 646, kResetX = 1150, kBarY = 48;
// The frame by which the scene has started and shown itself.
constexpr int kShown = 60;

std::vector<std::string> Chain(const nlohmann::json& scene, const std::string& kind) {
    std::vector<std::string> states;
    for (const auto& [upgrade, entry] : scene["chains"][kind].items()) states.push_back(entry["status"]);
    return states;
}

}  // namespace

TEST(UpgradeRuns, StarsBuyAlongAChainTooFewOfferNothingAResetReturnsThemAndAllOutlastTheRun) {
    TempDir dir;
    const auto profile = dir / "p";
    EarnStars(profile, 4);

    // The first upgrade (1 star), the second (2 stars), then the third, which 1 star left does
    // not cover: no buy button comes, and a press where it would be buys nothing.
    const std::string buy = Click(kShown, kMachineGun1X, kChainY) + Click(kShown + 10, kBuyX, kBuyY) +
                            Click(kShown + 20, kMachineGun2X, kChainY) + Click(kShown + 30, kBuyX, kBuyY) +
                            Click(kShown + 40, kMachineGun3X, kChainY) + Click(kShown + 50, kBuyX, kBuyY) +
                            Click(kShown + 60, kMachineGun3X, kChainY);
    Outcome first = Play(dir, profile, "UpgradeScene", kShown + 70, buy, "upgrade-tree");
    ASSERT_EQ(first.game.exitCode, 0) << first.game.output;
    ASSERT_EQ(first.dump["scene"], "UpgradeScene");
    const nlohmann::json& a = Scene(first.dump);
    EXPECT_EQ(a["starsEarned"], 4);
    EXPECT_EQ(a["stars"], 1);
    EXPECT_EQ(a["labelStars"], "1");
    EXPECT_EQ(Chain(a, "TOWER_MACHINE_GUN"), (std::vector<std::string>{"open", "open", "close"}));
    EXPECT_EQ(a["chains"]["TOWER_MACHINE_GUN"]["UPGRADE_1"]["icon"], "upgrade_power_bought");
    EXPECT_EQ(a["chains"]["TOWER_MACHINE_GUN"]["UPGRADE_2"]["icon"], "upgrade_range_bought");
    EXPECT_EQ(a["chains"]["TOWER_MACHINE_GUN"]["UPGRADE_3"]["icon"], "upgrade_sale_press") << "selected";
    EXPECT_EQ(a["TowerSelected"], "TOWER_MACHINE_GUN");
    EXPECT_EQ(a["UpgradeSelected"], "UPGRADE_3");
    EXPECT_FALSE(a["btnBuyShown"].get<bool>()) << "3 stars and only 1";
    EXPECT_EQ(a["labelInfo"], "Full refund: a sold tower returns its whole price.");
    EXPECT_NE(first.game.output.find("\"TOWER_MACHINE_GUN\" \"UPGRADE_2\" bought for 2 stars; 1 left"), std::string::npos)
        << first.game.output;

    // A second run on the profile: the states and the stars left are as they were; then reset.
    Outcome second = Play(dir, profile, "UpgradeScene", kShown + 20, Click(kShown, kResetX, kBarY), "");
    ASSERT_EQ(second.game.exitCode, 0) << second.game.output;
    EXPECT_NE(second.game.output.find("upgrade scene: reset; 4 stars to spend"), std::string::npos) << second.game.output;
    const nlohmann::json& b = Scene(second.dump);
    EXPECT_EQ(b["stars"], 4);
    EXPECT_EQ(Chain(b, "TOWER_MACHINE_GUN"), (std::vector<std::string>{"close", "locked", "locked"}));
    EXPECT_EQ(b["chains"]["TOWER_MACHINE_GUN"]["UPGRADE_1"]["icon"], "upgrade_power_locked");

    Outcome kept = Play(dir, profile, "UpgradeScene", kShown, "");
    ASSERT_EQ(kept.game.exitCode, 0) << kept.game.output;
    EXPECT_EQ(Scene(kept.dump)["stars"], 4);
    EXPECT_EQ(Chain(Scene(kept.dump), "TOWER_MACHINE_GUN"), (std::vector<std::string>{"close", "locked", "locked"}));
}

TEST(UpgradeRuns, TheStatesBoughtInOneRunAreThereInTheNext) {
    TempDir dir;
    const auto profile = dir / "p";
    EarnStars(profile, 5);
    const std::string buy = Click(kShown, kMachineGun1X, kChainY) + Click(kShown + 10, kBuyX, kBuyY);
    Outcome first = Play(dir, profile, "UpgradeScene", kShown + 20, buy);
    ASSERT_EQ(first.game.exitCode, 0) << first.game.output;
    ASSERT_EQ(Scene(first.dump)["stars"], 4);

    // The next to buy, which the 4 stars left cover, offers the buy button.
    Outcome second = Play(dir, profile, "UpgradeScene", kShown + 10, Click(kShown, kMachineGun2X, kChainY), "upgrade-tree-buy");
    ASSERT_EQ(second.game.exitCode, 0) << second.game.output;
    const nlohmann::json& s = Scene(second.dump);
    EXPECT_EQ(s["starsEarned"], 5);
    EXPECT_EQ(s["starsSpent"], 1);
    EXPECT_EQ(s["stars"], 4);
    EXPECT_EQ(Chain(s, "TOWER_MACHINE_GUN"), (std::vector<std::string>{"open", "close", "locked"}));
    EXPECT_EQ(s["chains"]["TOWER_MACHINE_GUN"]["UPGRADE_1"]["icon"], "upgrade_power_bought");
    EXPECT_EQ(s["UpgradeSelected"], "UPGRADE_2");
    EXPECT_TRUE(s["btnBuyShown"].get<bool>());
}

TEST(UpgradeRuns, TheLevelMapOpensTheTreeAndTheTreeGoesBackToTheMap) {
    TempDir dir;
    const auto profile = dir / "p";
    // From the start: the menu (its start button), the map, then the map's upgrade button.
    constexpr int kMenuShown = 400, kMapShown = kMenuShown + 150;
    const std::string toTree = Click(kMenuShown, 340, 85) + Click(kMapShown, 1130, kBarY);
    Outcome tree = Play(dir, profile, "", kMapShown + 80, toTree);
    ASSERT_EQ(tree.game.exitCode, 0) << tree.game.output;
    ASSERT_EQ(tree.dump["scene"], "UpgradeScene") << tree.game.output;
    EXPECT_TRUE(Scene(tree.dump)["isInit"].get<bool>());

    // Its back button, and Escape, lead to the map.
    for (const std::string& back : {Click(kMapShown + 80, 120, kBarY), Key(kMapShown + 80, "escape")}) {
        Outcome map = Play(dir, profile, "", kMapShown + 140, toTree + back);
        ASSERT_EQ(map.game.exitCode, 0) << map.game.output;
        EXPECT_EQ(map.dump["scene"], "LevelScene") << map.game.output;
    }
}
