// The level's coin shop played through the game binary on "Level 01" (300 coins at the first
// start): opened during a wave it pauses the level, purchases take their price and deliver their
// items, and closing runs the level again at the chosen speed; opened while paused it leaves the
// level paused. On the get-coins page a watched ad credits its coins and bonus, a skipped or
// failed one credits nothing, and the free-coins slot is written with its digest after each; a
// spent slot shows its countdown. The analytics stand-in records the shop's and the ad's events
// in their order, with the tally of one opening. Pictures of both pages go to screenshots/.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "core/ShowAdsType.h"
#include "core/UserDataDocument.h"
#include "engine/DateTime.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "support/GameProcess.h"
#include "support/PlayerProfile.h"
#include "support/TempDir.h"

namespace {

const std::string kAnalytics = std::string(TD_TEST_DATA_DIR) + "/shop-analytics.json";

// The screen points of the controls on the 1280 x 720 screen.
constexpr int kShopX = 887, kShopY = 30;
constexpr int kWaveX = 1208, kWaveY = 648;
constexpr int kSpeedX = 1128, kPauseX = 1244, kBarY = 30;
constexpr int kCloseX = 1080, kCloseY = 134;
constexpr int kCoinsTabX = 510, kTabY = 136;
constexpr int kCoinCardX = 640, kCoinCardY = 318;
// The store page's cards: the air strike, the health pack and the money pack.
constexpr int kAirStrikeX = 280, kAirStrikeY = 242;
constexpr int kHealthX = 280, kMoneyX = 640, kPackY = 514;

std::string Click(int frame, int x, int y) {
    return "{\"frame\": " + std::to_string(frame) + ", \"type\": \"click\", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(y) + ", \"device\": \"touch\"}\n";
}

std::filesystem::path Screenshot(const std::string& name) {
    std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return folder / (name + ".png");
}

struct ShopRun {
    GameRun game;
    nlohmann::json dump;
};

ShopRun Play(const TempDir& dir, const std::string& tag, const std::filesystem::path& profile, int frames,
         const std::string& script, const std::string& more = "") {
    WriteTestFile(dir / (tag + ".jsonl"), script);
    ShopRun run;
    run.game = RunGame("--headless --scene \"Level 01\" --seed 5 --frames " + std::to_string(frames) + " --profile \"" +
                       profile.string() + "\" --input \"" + (dir / (tag + ".jsonl")).string() + "\" --dump \"" +
                       (dir / (tag + ".json")).string() + "\" " + more);
    run.dump = ReadJsonFile(dir / (tag + ".json"));
    return run;
}

const nlohmann::json& Fields(const nlohmann::json& dump, const std::string& name) {
    static const nlohmann::json none = nlohmann::json::object();
    if (!dump.is_object()) return none;
    for (const auto& o : dump["objects"])
        if (o.value("name", "") == name && o.contains("fields")) return o["fields"];
    return none;
}

// The coins of the player document stored in a profile.
int StoredCoins(const std::filesystem::path& profile) {
    SettingsStore store(profile / "settings.db");
    UserDataList player;
    UserDataDocument::Apply(DictionaryDocument::Read<std::string, std::string>(store.GetString("UserData.xml")), player);
    return player.Coins;
}

// The events the analytics stand-in recorded in a profile, in their order.
std::vector<nlohmann::ordered_json> Events(const std::filesystem::path& profile, const std::string& client = "analytics") {
    std::vector<nlohmann::ordered_json> events;
    std::ifstream in(profile / "analytics" / (client + ".jsonl"));
    for (std::string line; std::getline(in, line);) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line, nullptr, false);
        if (entry.is_object() && entry.value("type", "") == "event") events.push_back(entry);
    }
    return events;
}

std::vector<std::string> Names(const std::vector<nlohmann::ordered_json>& events, const std::vector<std::string>& only) {
    std::vector<std::string> names;
    for (const auto& e : events) {
        const std::string name = e.value("name", "");
        if (std::find(only.begin(), only.end(), name) != only.end()) names.push_back(name);
    }
    return names;
}

std::vector<std::string> Keys(const nlohmann::ordered_json& properties) {
    std::vector<std::string> keys;
    for (auto it = properties.begin(); it != properties.end(); ++it) keys.push_back(it.key());
    return keys;
}

// The seconds of a countdown caption "Free\r\nhh:mm:ss"; -1 for any other text.
int SecondsLeft(const nlohmann::json& caption) {
    const std::string text = caption.is_string() ? caption.get<std::string>() : "";
    int h = 0, m = 0, s = 0;
    if (text.rfind("Free\r\n", 0) != 0 || std::sscanf(text.c_str() + 6, "%2d:%2d:%2d", &h, &m, &s) != 3) return -1;
    return h * 3600 + m * 60 + s;
}

const std::vector<std::string> kShopEvents = {"StoreOpened", "PurchasingWeapons", "StoreClosed",
                                              "AdStart",     "PurchasingCoins",   "AdComplete", "AdSkip", "AdError"};

}  // namespace

// During a wave at high speed: the shop pauses the level, three purchases take 450 of the 300 +
// ... coins they can pay, and closing runs the level again at high speed.
TEST(ShopRuns, OpenedDuringAWaveItPausesBuysAndClosingRunsAtTheChosenSpeed) {
    TempDir dir;
    const std::string open = Click(90, kWaveX, kWaveY) + Click(110, kSpeedX, kBarY) + Click(160, kShopX, kShopY);
    const std::string buy = open + Click(190, kAirStrikeX, kAirStrikeY) + Click(200, kHealthX, kPackY) +
                            Click(210, kMoneyX, kPackY) + Click(220, kAirStrikeX, kAirStrikeY);
    const std::string close = buy + Click(240, kCloseX, kCloseY);
    std::vector<std::future<ShopRun>> runs;
    runs.push_back(std::async(std::launch::async, [&] { return Play(dir, "open", dir / "a", 180, open); }));
    runs.push_back(std::async(std::launch::async, [&] { return Play(dir, "buy", dir / "b", 230, buy); }));
    runs.push_back(std::async(std::launch::async, [&] { return Play(dir, "close", dir / "c", 280, close); }));
    ShopRun opened = runs[0].get(), bought = runs[1].get(), closed = runs[2].get();
    for (const ShopRun* r : {&opened, &bought, &closed}) ASSERT_EQ(r->game.exitCode, 0) << r->game.output;

    const nlohmann::json& level = Fields(opened.dump, "EngineLevel");
    const nlohmann::json& shop = Fields(opened.dump, "EngineShop");
    ASSERT_EQ(level["CurrentWave"], 1) << "the wave was running";
    EXPECT_TRUE(shop["isShop"].get<bool>());
    EXPECT_FALSE(shop["isPausePress"].get<bool>());
    EXPECT_TRUE(level["isPause"].get<bool>()) << "the shop paused the level";
    EXPECT_EQ(level["timeScale"], 0.0);
    EXPECT_FALSE(level["isGameWork"].get<bool>());
    EXPECT_EQ(shop["coinsCaption"], "   300 coins");

    // Air strike 100, health pack 200: 0 left, so the money pack (150) and the second air strike
    // cannot be paid.
    const nlohmann::json& after = Fields(bought.dump, "EngineShop");
    EXPECT_EQ(after["WeaponCount"], 1);
    EXPECT_EQ(after["HealthCount"], 1);
    EXPECT_EQ(after["MoneyCount"], 0);
    EXPECT_EQ(after["BuySoundCount"], 2);
    EXPECT_EQ(after["coinsCaption"], "0 coins");
    EXPECT_EQ(Fields(bought.dump, "DataManager")["coins"], 0);
    EXPECT_EQ(after["buttons"]["STRIKE_AIRSTRIKE"]["look"], "disabled") << "no longer affordable";
    EXPECT_EQ(Fields(bought.dump, "EngineLevel")["health"], 25);
    EXPECT_EQ(Fields(bought.dump, "EngineStrike")["Dictionary_StrikeCreatedList"]["STRIKE_AIRSTRIKE"].size(), 1u);
    EXPECT_EQ(StoredCoins(dir / "b"), 0) << "saved after each purchase, the shop still open";

    const nlohmann::json& end = Fields(closed.dump, "EngineLevel");
    EXPECT_FALSE(Fields(closed.dump, "EngineShop")["isShop"].get<bool>());
    EXPECT_FALSE(end["isPause"].get<bool>());
    EXPECT_EQ(end["GameSpeedStatus"], 2);
    EXPECT_GT(end["timeScale"].get<double>(), 1.0) << "running again at high speed";
    EXPECT_TRUE(end["isGameWork"].get<bool>());
}

TEST(ShopRuns, OpenedWhilePausedTheLevelStaysPausedAfterClosing) {
    TempDir dir;
    const std::string script = Click(90, kWaveX, kWaveY) + Click(110, kPauseX, kBarY) + Click(140, kShopX, kShopY) +
                               Click(170, kCloseX, kCloseY);
    ShopRun run = Play(dir, "paused", dir / "p", 220, script);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.output;
    const nlohmann::json& level = Fields(run.dump, "EngineLevel");
    EXPECT_TRUE(Fields(run.dump, "EngineShop")["isPausePress"].get<bool>());
    EXPECT_FALSE(Fields(run.dump, "EngineShop")["isShop"].get<bool>());
    EXPECT_TRUE(level["isPause"].get<bool>());
    EXPECT_EQ(level["timeScale"], 0.0);
}

// The free-coins card answered finished, skipped and failed by the ads stand-in: only the
// finished ad credits 100 coins and the bonus of 25 (saved), and every answer writes the slot.
TEST(ShopRuns, AFreeCoinsAdCreditsOnlyWhenFinishedAndWritesTheSlotWithItsDigest) {
    TempDir dir;
    struct Case {
        const char* answer;
        int coins;
        int shows;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"finished", 425, 1, {"StoreOpened", "AdStart", "PurchasingCoins", "AdComplete", "StoreClosed"}},
        {"skipped", 300, 1, {"StoreOpened", "AdStart", "AdSkip", "StoreClosed"}},
        {"failed", 300, 0, {"StoreOpened", "AdStart", "AdError", "StoreClosed"}},
    };
    const std::string script = Click(100, kShopX, kShopY) + Click(120, kCoinsTabX, kTabY) +
                               Click(140, kCoinCardX, kCoinCardY) + Click(200, kCloseX, kCloseY);
    std::map<std::string, std::future<ShopRun>> runs;
    for (const Case& c : cases) {
        const std::string answer = c.answer;
        WriteTestFile(dir / (answer + "-services.json"), "{\"adResult\": \"" + answer + "\"}");
        runs[answer] = std::async(std::launch::async, [&dir, answer, script] {
            return Play(dir, answer, dir / answer, 240, script,
                        "--services \"" + (dir / (answer + "-services.json")).string() + "\" --remote-settings \"" +
                            kAnalytics + "\"");
        });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ShopRun run = runs[c.answer].get();
        ASSERT_EQ(run.game.exitCode, 0) << run.game.output;
        EXPECT_EQ(Fields(run.dump, "DataManager")["coins"], c.coins);
        if (c.coins != 300) EXPECT_EQ(StoredCoins(dir / c.answer), c.coins) << "saved with the credit";
        SettingsStore store(dir / c.answer / "settings.db");
        const std::string slotText = store.GetString("ads_c_12");
        ASSERT_FALSE(slotText.empty()) << "the slot is written after every answer";
        EXPECT_EQ(store.GetString("ads_c_12.hmeta"), DataManager::GenerateHashString(slotText));
        const nlohmann::ordered_json slot = nlohmann::ordered_json::parse(slotText);
        EXPECT_EQ(Keys(slot), (std::vector<std::string>{"NumberOfShowAds", "BeginTicks", "MaxCountOfShowAds",
                                                        "MaxTimeOutSec"}));
        EXPECT_EQ(slot["NumberOfShowAds"], c.shows) << "a failed show is not counted";
        EXPECT_EQ(slot["MaxCountOfShowAds"], 2);
        EXPECT_EQ(Names(Events(dir / c.answer), kShopEvents), c.events);
    }
}

// The events of one opening in their order, with the tally of its purchases and the coins ad's
// report, as the analytics stand-in received them.
TEST(ShopRuns, TheAnalyticsStandInReceivesTheShopsEventsInOrderWithTheTallyOfOneOpening) {
    TempDir dir;
    const std::string script = Click(100, kShopX, kShopY) + Click(120, kAirStrikeX, kAirStrikeY) +
                               Click(130, kAirStrikeX, kAirStrikeY) + Click(140, kCoinsTabX, kTabY) +
                               Click(150, kCoinCardX, kCoinCardY) + Click(200, kCloseX, kCloseY) +
                               Click(220, kShopX, kShopY) + Click(240, kCloseX, kCloseY);
    ShopRun run = Play(dir, "events", dir / "p", 280, script, "--remote-settings \"" + kAnalytics + "\"");
    ASSERT_EQ(run.game.exitCode, 0) << run.game.output;
    std::vector<nlohmann::ordered_json> events = Events(dir / "p");
    EXPECT_EQ(Names(events, kShopEvents),
              (std::vector<std::string>{"StoreOpened", "AdStart", "PurchasingCoins", "AdComplete", "PurchasingWeapons",
                                        "StoreClosed", "StoreOpened", "StoreClosed"}))
        << "the second opening bought nothing: no tally";
    std::map<std::string, nlohmann::ordered_json> first;
    for (const auto& e : events)
        if (!first.count(e["name"])) first[e["name"]] = e["properties"];

    const std::vector<std::string> statistics = {
        "Level number", "Difficulty", "Wave", "Health", "Total money", "Total coins", "Attempts WaveStart",
        "Attempts_LevelStart", "Attempts_LevelFail", "Attempts_RestartLevel", "Attempts_LevelQuit", "Attempts_LevelExit",
        "Attempts_LevelComplete", "Duration", "remote_config_version", "Version"};
    EXPECT_EQ(Keys(first["StoreOpened"]), statistics);
    EXPECT_EQ(first["StoreOpened"]["Total coins"], 300);
    EXPECT_EQ(first["StoreOpened"]["remote_config_version"], "shop-3");

    std::vector<std::string> tally = {"Price", "STRIKE_AIRSTRIKE"};
    tally.insert(tally.end(), statistics.begin(), statistics.begin() + 12);
    for (const char* k : {"Attempts_LevelComplete", "Duration", "Version", "remote_config_version"}) tally.push_back(k);
    const nlohmann::ordered_json& purchase = first["PurchasingWeapons"];
    EXPECT_EQ(Keys(purchase), tally);
    EXPECT_EQ(purchase["Price"], 200);
    EXPECT_EQ(purchase["STRIKE_AIRSTRIKE"], 2);
    EXPECT_EQ(purchase["Total coins"], 225) << "300 - 200 + 125 at the closing";

    EXPECT_EQ(Keys(first["AdStart"]),
              (std::vector<std::string>{"Level", "Difficulty", "remote_config_version", "Version", "Total coins"}));
    EXPECT_EQ(first["AdStart"]["Total coins"], 100);
    EXPECT_EQ(first["AdComplete"]["Total coins"], 100) << "the balance before the credit";
    const nlohmann::ordered_json& coins = first["PurchasingCoins"];
    EXPECT_EQ(Keys(coins), (std::vector<std::string>{
                               "Acquisition type", "Level number", "Difficulty", "Wave", "Health", "Total money",
                               "Total coins", "Coins purchased", "Attempts WaveStart", "Attempts_LevelStart",
                               "Attempts_LevelFail", "Attempts_RestartLevel", "Attempts_LevelQuit", "Attempts_LevelExit",
                               "Attempts_LevelComplete", "Duration", "Language", "remote_config_version", "Version"}));
    EXPECT_EQ(coins["Acquisition type"], "RewardedVideoAd");
    EXPECT_EQ(coins["Coins purchased"], 125);
    EXPECT_EQ(coins["Total coins"], 225);
    EXPECT_EQ(Keys(first["StoreClosed"]),
              (std::vector<std::string>{"Level number", "Difficulty", "Wave", "Health", "Total money", "Total coins",
                                        "Duration", "remote_config_version", "Version"}));
    // Only the events whose engine switch is on reach the engine's analytics.
    EXPECT_EQ(Names(Events(dir / "p", "engine-analytics"), kShopEvents),
              (std::vector<std::string>{"StoreOpened", "StoreOpened"}));
}

// A free-coins slot at its limit 100 s after its last show: the card is disabled and shows the
// 800 s left; the store page and the get-coins page are pictured.
TEST(ShopRuns, ASpentSlotShowsItsCountdownAndBothPagesArePictured) {
    TempDir dir;
    const std::filesystem::path profile = dir / "p";
    MakeProfile(profile, [](UserDataList&) {});
    SerializableDictionary<std::string, ShowAdsType> slots;
    const DateTime runClock = DateTime(2025, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc).AddSeconds(5);
    slots.Add("ads_c_12", ShowAdsType{2, runClock.AddSeconds(-100).Ticks(), 2, 900});
    slots.Add("ads_m_12", ShowAdsType{1, 0, 1, 3540});
    slots.Add("ads_h_12", ShowAdsType{1, runClock.AddSeconds(-60).Ticks(), 1, 3540});
    StoreWithDigest(profile, "sads_12", DictionaryDocument::Write(slots));

    ShopRun store = Play(dir, "store", profile, 140, Click(100, kShopX, kShopY),
                     "--screenshot \"" + Screenshot("shop_store_page").string() + "\"");
    ShopRun coins = Play(dir, "coins", profile, 160, Click(100, kShopX, kShopY) + Click(120, kCoinsTabX, kTabY),
                     "--screenshot \"" + Screenshot("shop_coins_page").string() + "\"");
    ASSERT_EQ(store.game.exitCode, 0) << store.game.output;
    ASSERT_EQ(coins.game.exitCode, 0) << coins.game.output;
    const nlohmann::json& page = Fields(coins.dump, "EngineShop");
    EXPECT_EQ(page["page"], "TabCoins");
    EXPECT_EQ(page["buttons"]["COINS_ADS"]["look"], "disabled");
    // The run's clock has moved on by the frames played since its start.
    EXPECT_NEAR(SecondsLeft(page["buttons"]["COINS_ADS"]["action"]), 800, 5);
    const nlohmann::json& items = Fields(store.dump, "EngineShop")["buttons"];
    EXPECT_NEAR(SecondsLeft(items["STRIKE_PLAYER_HEALTH_ADS"]["action"]), 3480, 5) << "its own slot, spent a minute ago";
    EXPECT_EQ(items["STRIKE_PLAYER_MONEY_ADS"]["look"], "enabled");
    EXPECT_EQ(items["STRIKE_PLAYER_MONEY_ADS"]["action"], "Free");
    for (const char* picture : {"shop_store_page", "shop_coins_page"})
        EXPECT_GT(std::filesystem::file_size(Screenshot(picture)), 10000u) << picture;
}

// A stored action log replayed with no coins: the logged air strike and health pack bought for
// an ad are delivered, the balance stays 0 and no coin ad is shown.
TEST(ShopRuns, AReplayedLogDeliversItsPurchasesWithoutTouchingTheCoins) {
    TempDir dir;
    const std::filesystem::path profile = dir / "replay";
    MakeProfile(profile, [](UserDataList& player) {
        player.Coins = 0;
        player.SelectedDifficulty = "medium";
        player.GameLog = true;
        player.GameLogReplay = true;
        player.GameReplay = true;
    });
    auto entry = [](int step, const char* command, const char* item) {
        return nlohmann::json{{"C", step}, {"S", {command, item}}, {"I", nlohmann::json::array()},
                              {"V", nlohmann::json::array()}, {"F", nlohmann::json::array()}}
                   .dump() +
               "\r\n";
    };
    StoreWithDigest(profile, "Log Level 01 medium Wave 000.txt",
                    entry(20, "buy weapons", "STRIKE_AIRSTRIKE") + entry(30, "buy coins", "COINS_ADS") +
                        entry(40, "buy weapons", "STRIKE_PLAYER_HEALTH_ADS"));
    ShopRun run = Play(dir, "replay", profile, 200, Click(90, kWaveX, kWaveY));
    ASSERT_EQ(run.game.exitCode, 0) << run.game.output;
    const nlohmann::json& shop = Fields(run.dump, "EngineShop");
    EXPECT_EQ(shop["WeaponCount"], 1);
    EXPECT_EQ(shop["HealthCount"], 1);
    EXPECT_EQ(Fields(run.dump, "EngineLevel")["health"], 25);
    EXPECT_EQ(Fields(run.dump, "EngineStrike")["Dictionary_StrikeCreatedList"]["STRIKE_AIRSTRIKE"].size(), 1u);
    EXPECT_EQ(Fields(run.dump, "DataManager")["coins"], 0);
    EXPECT_NE(run.game.output.find("replayed coin request \"COINS_ADS\": a replay shows no ad"), std::string::npos)
        << run.game.output;
    SettingsStore store(profile / "settings.db");
    EXPECT_FALSE(store.HasKey("ads_c_12")) << "no coin ad ended: its slot was never written";
}
