// The shop's rules in the real "Level 01" scene, in-process and headless: what each refresh does
// to the buttons (locks, balance, ad readiness), the captions in both reading directions, and
// the faults it does not repeat: a purchase is charged only for what was delivered, the packs
// bound to an ad are given for a watched ad, an unknown key and a negative price are refused, a
// replay never touches the coin balance, coins are saved after each purchase, and an ad that
// ends after the shop is gone reaches nothing destroyed.
#include "tests/frontend/FrontEndFixture.h"

#include "core/ButtonData.h"
#include "core/DictionaryDocument.h"
#include "core/UserDataDocument.h"
#include "engine/DateTime.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "frontend/EngineShop.h"
#include "level/EngineLevel.h"
#include "services/LocalRewardedAds.h"
#include "strikes/EngineStrike.h"

namespace {

// The tests share one calling order: Start loads the level with a chosen balance, UseAds may then
// swap the ads, and the helpers below read the live shop and level. The helpers look the managers
// up again on each call, so they work only while the level's scene is loaded.
struct ShopRules : FrontEndFixture {
    // Borrowed, and null until Start has run; UseAds dereferences it, so Start has to come first.
    DataManager* dm = nullptr;

    // The data manager started, with a change of its records and tables before the level loads.
    void Start(int coins, const std::function<void(DataManager&)>& change = {}) {
        // The slots live in the data manager's class: each test starts from fresh ones.
        DataManager::Dictionary_ShowAds = {};
        // The change runs after the coins and the level name are set, so a test can overwrite
        // these as well, and before the scene loads, so the shop starts from the changed tables.
        dm = &StartDataManager();
        dm->UserData.Coins = coins;
        dm->UserData.CurrentLevelName = "Level 01";
        if (change) change(*dm);
        ASSERT_TRUE(world.LoadSceneNow("Level 01"));
        // Get() may still give null while the scene comes up, so the predicate tests the pointer
        // before it asks for the status.
        ASSERT_TRUE(StepUntil([] {
            const IShopManager* shop = Managers::engineShop.Get();
            return shop && shop->status() == ManagerStatus::Started;
        }));
        world.StepFrames(2);
    }

    // The ads stand-in answering as given, after `frames` frames; initialised.
    void UseAds(AdResult result, int frames = 1, bool ready = true) {
        ServicesConfig config;
        config.profileFolder = dir / "profile";
        config.games.signIn = SignInAnswer::Never;
        config.ads.result = result;
        config.ads.ready = ready;
        config.answerDelayFrames = frames;
        Services::Replacements replacements;
        // The delay, the readiness and the result go into the replacement's own options as well as
        // into the config, so both describe the same behaviour.
        auto ads = std::make_unique<LocalRewardedAds>(
            LocalRewardedAds::Options{true, ready, result, {}, 5, frames});
        replacements.ads = std::move(ads);
        auto next = std::make_unique<Services>(std::move(config), std::move(replacements));
        // The new set becomes current before the previous one is put aside. Moving the unique_ptr
        // afterwards does not move the object, so the pointer given to SetCurrent stays valid.
        Services::SetCurrent(next.get());
        old.push_back(std::move(services));
        services = std::move(next);
        // The data manager has to set up the newly installed ads itself. Their answer takes
        // `frames` frames, so one frame more is stepped before the initialisation is checked.
        dm->AdsInit();
        world.StepFrames(frames + 1);
        ASSERT_TRUE(services->Ads().IsInitialized());
    }
    // Replaced service sets stay alive until the test ends, so a pointer or a pending callback
    // into one of them does not dangle after UseAds.
    std::vector<std::unique_ptr<Services>> old;

    // The reference is good only while the level is loaded: once another scene has replaced it,
    // Get() returns null, and a test must ask Managers directly.
    EngineShop& Shop() { return *dynamic_cast<EngineShop*>(Managers::engineShop.Get()); }
    EngineLevel& Level() { return *Managers::engineLevel.Get(); }
    // The lookup is dereferenced unchecked, so the key must belong to one of the shop's buttons.
    // Keys expected to be refused go straight to the click methods instead.
    ButtonData& Button(const std::string& key) { return *Shop().Dictionary_ShopButtonData.Find(key)->Get(); }
    // Turns the three exclusive looks into one word, so that a failed expectation prints the look
    // the button really has; "none" means that no look is set.
    std::string Look(const std::string& key) {
        ButtonData& b = Button(key);
        return b.IsEnableLook() ? "enabled" : b.IsDisableLook() ? "disabled" : b.IsLockLook() ? "locked" : "none";
    }
    std::string Action(const std::string& key) { return Button(key).Label3->text; }
    // Reads the balance back from the stored player document and not from the data manager, so it
    // changes only when something was really saved.
    int StoredCoins() {
        UserDataList player;
        UserDataDocument::Apply(DictionaryDocument::Read<std::string, std::string>(store.GetString("UserData.xml")), player);
        return player.Coins;
    }
    int OwnedAirStrikes() { return EngineStrike::Current()->OwnedCount("STRIKE_AIRSTRIKE"); }
};

}  // namespace

// 150 coins lie between the prices: the air strike costs 100, the money pack exactly 150 and the
// health pack 200. One balance therefore shows an affordable item, the inclusive limit and an item
// out of reach.
TEST_F(ShopRules, TheRefreshesFollowTheLocksTheBalanceAndTheAdSlots) {
    Start(150);
    EngineShop& shop = Shop();
    // Level 01 offers the air strike and the two packs: the rest is locked, captions cleared.
    EXPECT_EQ(Look("STRIKE_AIRSTRIKE"), "enabled");
    EXPECT_EQ(Look("STRIKE_PLAYER_HEALTH"), "disabled") << "200 > 150";
    EXPECT_EQ(Look("STRIKE_PLAYER_MONEY"), "enabled") << "150 = 150";
    EXPECT_EQ(Look("STRIKE_NAPALM"), "locked");
    EXPECT_EQ(Button("STRIKE_NAPALM").Label1->text, "");
    EXPECT_EQ(Button("STRIKE_NAPALM").Label2->text, "");
    EXPECT_EQ(Action("STRIKE_NAPALM"), "");

    struct Case {
        int coins;
        const char* airStrike;
        const char* health;
    };
    // 99 and 100 stand on both sides of the air strike's price, and 5000 pays for everything, so a
    // napalm button that is still locked there cannot be a matter of money.
    for (const Case& c : {Case{99, "disabled", "disabled"}, Case{100, "enabled", "disabled"},
                          Case{5000, "enabled", "enabled"}}) {
        SCOPED_TRACE(c.coins);
        dm->UserData.Coins = c.coins;
        // The coins were written directly into the record, so the price refresh is called by hand.
        shop.UpdateUI_Strike();
        EXPECT_EQ(Look("STRIKE_AIRSTRIKE"), c.airStrike);
        EXPECT_EQ(Look("STRIKE_PLAYER_HEALTH"), c.health);
        EXPECT_EQ(Look("STRIKE_NAPALM"), "locked") << "a lock outlasts any balance";
        EXPECT_EQ(Look("STRIKE_PLAYER_MONEY_ADS"), "enabled") << "the price refresh leaves the ad packs alone";
    }

    // The ad-bound buttons follow their slots: a ready ad enables them, an ad not loaded
    // disables them with "Free", a spent window shows the time left.
    UseAds(AdResult::Finished, 1, false);
    // These ads are initialised but have nothing loaded. The slots are still unspent, so the
    // caption is the bare "Free" without a countdown.
    shop.CheckAds();
    for (const char* key : {"COINS_ADS", "STRIKE_PLAYER_HEALTH_ADS", "STRIKE_PLAYER_MONEY_ADS"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Look(key), "disabled");
        EXPECT_EQ(Action(key), "Free");
    }
    // The clock held still while the countdown is read.
    const DateTime now = DateTime::UtcNow();
    DateTime::SetNowOverride(now);
    // One show uses up this slot. Its window is 59 minutes, 3540 s; with 60 s gone, 3480 s are
    // left, which reads 00:58:00. The reference points into the shared table, so the shop sees the
    // change at once.
    ShowAdsType& health = DataManager::Dictionary_ShowAds.at("ads_h_12");
    health.NumberOfShowAds = 1;
    health.BeginTicks = now.AddSeconds(-60).Ticks();
    shop.CheckAds();
    EXPECT_EQ(Action("STRIKE_PLAYER_HEALTH_ADS"), "Free\r\n00:58:00");
    // The real clock has hardly moved since `now`, so the health slot is still inside its window
    // for the checks that follow.
    DateTime::SetNowOverride(std::nullopt);
    // With a loaded ad the two free slots open and the spent one does not: a button needs both a
    // ready ad and a slot with shows left.
    UseAds(AdResult::Finished);
    shop.CheckAds();
    EXPECT_EQ(Look("COINS_ADS"), "enabled");
    EXPECT_EQ(Look("STRIKE_PLAYER_HEALTH_ADS"), "disabled") << "its window still runs";
    EXPECT_EQ(Look("STRIKE_PLAYER_MONEY_ADS"), "enabled");
}

// The caption builders are static and take all they need as arguments, so no scene, data manager
// or language table is started here.
TEST(ShopCaptions, TheCaptionsFollowTheReadingDirection) {
    struct Case {
        bool rightToLeft;
        bool bonus;
        const char* coinRow;
        const char* health;
    };
    // The amounts keep their padding on the left in both directions; only the order of word, sign
    // and number turns. Without a bonus the second line is left out altogether, line break
    // included.
    const Case cases[] = {
        {false, true, "  100 coins\r\n <color=#ffa500ff>+   25 free</color>", "Health pack (+5)"},
        {false, false, "  100 coins", "Health pack (+5)"},
        {true, true, "coins   100\r\n <color=#ffa500ff>  25 + free</color>", "(+5) Health pack"},
        {true, false, "coins   100", "(+5) Health pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rightToLeft ? "rtl " : "ltr ") + (c.bonus ? "bonus" : "plain"));
        EXPECT_EQ(EngineShop::CoinRowCaption(100, "coins", c.bonus, 25, "free", c.rightToLeft), c.coinRow);
        EXPECT_EQ(EngineShop::ItemNameCaption("Health pack", 5, c.rightToLeft), c.health);
    }
    EXPECT_EQ(EngineShop::BalanceCaption(0, "coins"), "0 coins");
    // Thousands are parted by spaces, and the leading space belongs to the expected text; a zero
    // balance has no padding.
    EXPECT_EQ(EngineShop::BalanceCaption(1234567, "coins"), " 1 234 567 coins");
    struct Left {
        float seconds;
        const char* caption;
    };
    // 800 s is 13 min 20 s. Half a second already reads as zero. 90061 s is one day and 3661 s,
    // and the day is dropped, which leaves 01:01:01.
    for (const Left& l : {Left{800, "Free\r\n00:13:20"}, Left{3540, "Free\r\n00:59:00"}, Left{0.5f, "Free\r\n00:00:00"},
                          Left{90061, "Free\r\n01:01:01"}}) {
        SCOPED_TRACE(l.seconds);
        EXPECT_EQ(EngineShop::CountdownCaption("Free", l.seconds), l.caption) << "hours within the day";
    }
}

TEST_F(ShopRules, APurchaseIsChargedOnlyForWhatWasDelivered) {
    // The black hole is offered but the strike manager has lost its template: it makes none.
    Start(300, [](DataManager& d) { d.Dictionary_LevelData.Find("Level 01")->AvailableStrike.push_back("STRIKE_BLACKHOLE"); });
    // Removed only after the start, so the button has already been enabled from its price and the
    // level's offer. The click then gets past the checks on the button and fails at the delivery.
    EngineStrike::Current()->Dictionary_StrikeTemplate.Remove("STRIKE_BLACKHOLE");
    EngineShop& shop = Shop();
    ASSERT_EQ(Look("STRIKE_BLACKHOLE"), "enabled");
    shop.ButtonClick_BuyWeapons("STRIKE_BLACKHOLE");
    EXPECT_EQ(dm->GetCoins(), 300);
    EXPECT_EQ(shop.WeaponCount, 0);
    EXPECT_EQ(shop.BuySoundCount, 0) << "no buy sound for nothing bought";
    EXPECT_FALSE(shop.DataEventPurchasingWeapons.contains("Price"));
    EXPECT_NE(LogText().find("made no \"STRIKE_BLACKHOLE\"; nothing is charged"), std::string::npos);

    // The same shop then sells something it can deliver: 300 - 100 = 200. The tally's price is
    // exactly 100, so the failed purchase left nothing in it.
    shop.ButtonClick_BuyWeapons("STRIKE_AIRSTRIKE");
    EXPECT_EQ(dm->GetCoins(), 200);
    EXPECT_EQ(shop.WeaponCount, 1);
    EXPECT_EQ(shop.BuySoundCount, 1);
    EXPECT_EQ(shop.DataEventPurchasingWeapons["Price"], 100);
    world.StepFrames(2);
    EXPECT_EQ(OwnedAirStrikes(), 1);
    EXPECT_EQ(StoredCoins(), 200) << "saved after the purchase, before any closing";
}

TEST_F(ShopRules, ThePacksBoundToAnAdAreGivenForAWatchedAdOnTheirOwnSlots) {
    // With no coins at all, a pack can only come from the ad, and a balance still at 0 shows that
    // nothing was charged or credited.
    Start(0);
    struct Case {
        const char* key;
        const char* slot;
        AdResult result;
        int given;
    };
    // The skipped and the finished ad run on the same pack and slot, so the result alone decides
    // whether the pack is given.
    for (const Case& c : {Case{"STRIKE_PLAYER_MONEY_ADS", "ads_m_12", AdResult::Skipped, 0},
                          Case{"STRIKE_PLAYER_MONEY_ADS", "ads_m_12", AdResult::Finished, 1},
                          Case{"STRIKE_PLAYER_HEALTH_ADS", "ads_h_12", AdResult::Finished, 1}}) {
        SCOPED_TRACE(std::string(c.key) + (c.result == AdResult::Skipped ? " skipped" : " finished"));
        // A show is counted when the ad starts, even if it is skipped later, so each case has to
        // clear the slot or the second one would find it spent.
        DataManager::Dictionary_ShowAds.at(c.slot).NumberOfShowAds = 0;
        // Three frames of delay keep the ad open right after the click, which gives the check for
        // an early delivery something to catch; the six frames stepped later outlast it.
        UseAds(c.result, 3);
        EngineShop& shop = Shop();
        Shop().CheckAds();
        // The level and the shop's counts carry over from case to case, so each case measures from
        // its own starting values.
        const int money = Level().GetMoney(), health = Level().GetHealth();
        const int counted = shop.MoneyCount + shop.HealthCount;
        shop.ButtonClick_BuyWeapons(c.key);
        EXPECT_EQ(shop.MoneyCount + shop.HealthCount, counted) << "nothing before the ad has ended";
        EXPECT_EQ(DataManager::Dictionary_ShowAds.at(c.slot).NumberOfShowAds, 1) << "shown on the pack's own slot";
        world.StepFrames(6);
        EXPECT_EQ(shop.MoneyCount + shop.HealthCount, counted + c.given);
        const bool money_pack = std::string(c.key) == "STRIKE_PLAYER_MONEY_ADS";
        // The money pack brings 100 money and the health pack 5 health. The factor `given` turns
        // both into 0 for the skipped ad, and the other value must not move.
        EXPECT_EQ(Level().GetMoney(), money + (money_pack ? 100 : 0) * c.given);
        EXPECT_EQ(Level().GetHealth(), health + (money_pack ? 0 : 5) * c.given);
        EXPECT_EQ(dm->GetCoins(), 0);
        EXPECT_EQ(Look(c.key), "disabled") << "the slot's one show per window is spent";
        // The clock runs freely here, so only the hour is compared; the minutes and seconds depend
        // on the moment of the refresh.
        EXPECT_NE(Action(c.key).find("Free\r\n00:"), std::string::npos);
    }
}

TEST_F(ShopRules, AKeyWithoutARowOrButtonIsRefusedWithALogLine) {
    // 1000 coins would pay for the strikes and packs, so a refusal cannot come from the balance.
    Start(1000);
    EngineShop& shop = Shop();
    shop.ButtonClick_BuyWeapons("STRIKE_UNKNOWN");
    shop.ButtonClick_BuyCoins("COINS_UNKNOWN");
    shop.ReplayBuyWeapons("TOWER_MACHINE_GUN");
    shop.ReplayBuyCoins("");
    // This key does have a row and a button, but it is a coin row: it belongs to
    // ButtonClick_BuyCoins, and the weapons path turns it away.
    shop.ButtonClick_BuyWeapons("COINS_ADS");
    EXPECT_EQ(dm->GetCoins(), 1000);
    EXPECT_EQ(shop.WeaponCount + shop.HealthCount + shop.MoneyCount, 0);
    const std::string log = LogText();
    for (const char* line : {"purchase of \"STRIKE_UNKNOWN\" refused", "coin request \"COINS_UNKNOWN\" refused",
                             "replayed purchase of \"TOWER_MACHINE_GUN\" refused", "replayed coin request \"\" refused",
                             "purchase of \"COINS_ADS\" refused: a coin row"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(ShopRules, APriceRowThatCannotBeTrustedIsRefusedAndItsButtonStaysLocked) {
    // Three kinds of bad row: a negative price, a count of nothing and a price that is not a
    // number. Charging -50 would raise the balance from 1000 to 1050, which the coin check below
    // would show.
    Start(1000, [](DataManager& d) {
        d.Dictionary_Price.Find("STRIKE_AIRSTRIKE")->Find("price")->assign("-50");
        d.Dictionary_Price.Find("STRIKE_PLAYER_HEALTH")->Find("count")->assign("0");
        d.Dictionary_Price.Find("STRIKE_PLAYER_MONEY")->Find("price")->assign("cheap");
    });
    EngineShop& shop = Shop();
    for (const char* key : {"STRIKE_AIRSTRIKE", "STRIKE_PLAYER_HEALTH", "STRIKE_PLAYER_MONEY"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Look(key), "locked");
        shop.ButtonClick_BuyWeapons(key);
        // The full refresh runs with enough coins for the usual prices of all three, so it would
        // enable the buttons if the lock depended on the balance.
        shop.UpdateUI_ALL();
        EXPECT_EQ(Look(key), "locked") << "no refresh unlocks it";
    }
    EXPECT_EQ(dm->GetCoins(), 1000);
    EXPECT_EQ(shop.WeaponCount + shop.HealthCount + shop.MoneyCount, 0);
    const std::string log = LogText();
    EXPECT_NE(log.find("price row \"STRIKE_AIRSTRIKE\" has price \"-50\""), std::string::npos);
    EXPECT_NE(log.find("price row \"STRIKE_PLAYER_HEALTH\" has count \"0\""), std::string::npos);
    EXPECT_NE(log.find("price row \"STRIKE_PLAYER_MONEY\" has price \"cheap\""), std::string::npos);
}

TEST_F(ShopRules, AReplayDeliversWithoutTouchingTheBalanceAndShowsNoAd) {
    Start(0);
    EngineShop& shop = Shop();
    // Copies, not references: they hold the slots as they were before the replay, and a reference
    // would later be compared with itself.
    const ShowAdsType coinsSlot = DataManager::Dictionary_ShowAds.at("ads_c_12");
    const ShowAdsType healthSlot = DataManager::Dictionary_ShowAds.at("ads_h_12");
    const int health = Level().GetHealth();
    // The air strike normally costs 100 and the balance is 0, so it can arrive only if the replay
    // skips the payment.
    shop.ReplayBuyWeapons("STRIKE_AIRSTRIKE");
    shop.ReplayBuyWeapons("STRIKE_PLAYER_HEALTH_ADS");
    shop.ReplayBuyCoins("COINS_ADS");
    // A late ad result or credit would have these frames to show up before the balance is read.
    world.StepFrames(4);
    EXPECT_EQ(dm->GetCoins(), 0) << "never charged, never credited";
    EXPECT_EQ(shop.WeaponCount, 1);
    EXPECT_EQ(shop.HealthCount, 1);
    EXPECT_EQ(OwnedAirStrikes(), 1);
    EXPECT_EQ(Level().GetHealth(), health + 5);
    EXPECT_EQ(DataManager::Dictionary_ShowAds.at("ads_c_12"), coinsSlot) << "no ad was shown";
    EXPECT_EQ(DataManager::Dictionary_ShowAds.at("ads_h_12"), healthSlot) << "nor for the pack";
}

TEST_F(ShopRules, AnAdThatEndsAfterTheShopIsGoneReachesNothingDestroyed) {
    Start(10);
    // The 20 frames of delay keep the ad open while the scene is changed; the 30 frames stepped
    // afterwards let it end with the shop already destroyed.
    UseAds(AdResult::Finished, 20);
    Shop().ButtonClick_BuyCoins("COINS_ADS");
    EXPECT_EQ(DataManager::Dictionary_ShowAds.at("ads_c_12").NumberOfShowAds, 1);
    ASSERT_TRUE(world.LoadSceneNow("MenuScene"));
    world.StepFrames(30);
    EXPECT_EQ(Managers::engineShop.Get(), nullptr);
    // 10 coins at the start, 100 from the ad and its bonus of 25 make 135.
    EXPECT_EQ(dm->GetCoins(), 135) << "watched to the end: the coins are the player's";
    EXPECT_EQ(StoredCoins(), 135);
    EXPECT_NE(LogText().find("ended after the shop was gone"), std::string::npos);
}

TEST_F(ShopRules, ClosingSendsTheTallyThenTheClosingSavesAndOnlyThenResumes) {
    // The event switches are set before the scene loads, so they already hold when the shop
    // starts.
    RemoteConfigApp::AnalitycsConfig.le_PurchasingWeapons = true;
    RemoteConfigApp::AnalitycsConfig.le_StoreClosed = true;
    Start(300);
    EngineShop& shop = Shop();
    // A running wave gives the opening something to pause and the closing something to resume; a
    // level paused beforehand would stay paused.
    Level().ButtonClick_WAVE();
    world.StepFrames(2);
    // The same method opens and closes: this call opens the shop, and the second one below closes
    // it.
    shop.ButtonClick_Shop();
    ASSERT_TRUE(shop.isShop);
    ASSERT_TRUE(Level().isPause);
    shop.ButtonClick_BuyWeapons("STRIKE_AIRSTRIKE");
    // The purchase has already saved 200. Changing the record to 150 makes the two saves
    // distinguishable, and the flag marks the record as changed, since a direct write does not do
    // so.
    dm->UserData.Coins = 150;  // changed behind the shop's back: only the closing saves it
    dm->ModifyUserData = true;
    shop.ButtonClick_Shop();
    EXPECT_FALSE(shop.isShop);
    EXPECT_FALSE(Level().isPause);
    EXPECT_TRUE(Managers::isGameWork_cached);
    EXPECT_EQ(StoredCoins(), 150);
    EXPECT_TRUE(shop.DataEventPurchasingWeapons.empty()) << "the tally is emptied at every closing";
    // Events may still be waiting in memory, so they are written out before the file is opened.
    services->Analytics().Flush();
    std::ifstream in(dir / "profile" / "analytics" / "analytics.jsonl");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        // Parsing without exceptions turns a broken line into a discarded value, which the object
        // test then passes over.
        nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_object() && e.value("type", "") == "event") names.push_back(e.value("name", ""));
    }
    std::vector<std::string> shopEvents;
    for (const std::string& n : names)
        if (n == "PurchasingWeapons" || n == "StoreClosed") shopEvents.push_back(n);
    // Comparing the whole list checks the order and also that each of the two events was sent
    // exactly once.
    EXPECT_EQ(shopEvents, (std::vector<std::string>{"PurchasingWeapons", "StoreClosed"}));
}

// What the player sees of the panel in both display modes: with canvas animation the panel
// slides in and its background fades in, and both are gone once the hide has played; without
// it both are shown and hidden at once. The strike panel is shown while the shop is open.
struct ShopPanelModes : ShopRules, ::testing::WithParamInterface<bool> {};

TEST_P(ShopPanelModes, ThePanelAndItsBackgroundAreShownOnlyWhileOpen) {
    const bool animate = GetParam();
    // The display mode is set before the level loads, because the canvas animator takes its
    // enabled state from it by the time the scene is up.
    Start(300, [animate](DataManager& d) { d.UserData.EnableCanvasAnimate = animate; });
    EngineShop& shop = Shop();
    LevelHud& hud = Level().hud;
    ASSERT_EQ(hud.CanvasAC->enabled(), animate);
    // Both parts must start hidden, or finding them visible after the click would prove nothing.
    ASSERT_FALSE(hud.Panel_Shop->activeInHierarchy());
    ASSERT_FALSE(hud.BlackBG->activeInHierarchy());
    shop.ButtonClick_Shop();
    // Thirty frames leave room for the slide and the fade; without animation the panel is there at
    // once and the wait changes nothing.
    world.StepFrames(30);
    EXPECT_TRUE(hud.Panel_Shop->activeInHierarchy());
    EXPECT_TRUE(hud.BlackBG->activeInHierarchy());
    EXPECT_TRUE(hud.Panel_Strike->activeInHierarchy());
    EXPECT_TRUE(Level().isPause);
    // A click on the background is the second way to close, and it has to end in the same state as
    // the shop button.
    shop.ButtonClick_Shop_BG();
    world.StepFrames(30);
    EXPECT_FALSE(shop.isShop);
    EXPECT_FALSE(hud.Panel_Shop->activeInHierarchy());
    EXPECT_FALSE(hud.BlackBG->activeInHierarchy());
    EXPECT_FALSE(Level().isPause);
}

// The generated names replace the bare parameter index, so a failure tells which display mode it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Display, ShopPanelModes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Animated" : "AtOnce"; });

// A right-to-left language puts the coin amount after the coins word and a pack's amount
// in front of its name, on the real buttons.
TEST_F(ShopRules, ARightToLeftLanguageTurnsTheButtonsCaptions) {
    Start(300, [](DataManager& d) { d.isConvertLanguageText = true; });
    const std::string coins = Button("COINS_ADS").Label2->text;
    // rfind from position 0 tests for a prefix. Only the word and one space are compared, because
    // the amount behind them is padded.
    EXPECT_EQ(coins.rfind(dm->GetText("LABEL_COINS") + " ", 0), 0u) << coins;
    EXPECT_EQ(Button("STRIKE_PLAYER_MONEY").Label2->text, "(+100) " + dm->GetText("STRIKE_PLAYER_MONEY"));
    EXPECT_EQ(Button("STRIKE_PLAYER_HEALTH_ADS").Label2->text, "(+5) " + dm->GetText("STRIKE_PLAYER_HEALTH_ADS"));
}

// The ad-bound buttons are refreshed every second of real time while the shop is open, every
// five while it is closed, paused level or not: the countdown of a spent slot follows.
TEST_F(ShopRules, TheCountdownIsRefreshedEverySecondWhileOpenAndEveryFiveWhileClosed) {
    Start(0);
    EngineShop& shop = Shop();
    DateTime now = DateTime::UtcNow();
    // The clock stands still unless the test moves it, while the stepped frames drive the refresh
    // timer. This separates when a caption is refreshed from what it shows.
    DateTime::SetNowOverride(now);
    ShowAdsType& health = DataManager::Dictionary_ShowAds.at("ads_h_12");
    health.NumberOfShowAds = 1;
    health.BeginTicks = now.AddSeconds(-60).Ticks();
    shop.ButtonClick_Shop();
    ASSERT_TRUE(Level().isPause);
    EXPECT_EQ(Action("STRIKE_PLAYER_HEALTH_ADS"), "Free\r\n00:58:00") << "refreshed at the opening";
    // The opening's timer runs out in its first frame: the panel's refreshes start there.
    world.StepFrames(1);
    struct Step {
        int frames;
        const char* caption;
    };
    // At 60 frames a second, 30 frames are half a second: the clock is 1 s on, but the caption
    // stays. The next 32 make 62 frames, past one second, and the single refresh jumps over both
    // clock steps: 3480 - 2 = 3478 s, or 00:57:58.
    for (const Step& s : {Step{30, "Free\r\n00:58:00"}, Step{32, "Free\r\n00:57:58"}}) {
        now = now.AddSeconds(1);
        DateTime::SetNowOverride(now);
        world.StepFrames(s.frames);
        EXPECT_EQ(Action("STRIKE_PLAYER_HEALTH_ADS"), s.caption) << s.frames;
    }
    shop.ButtonClick_Shop();
    world.StepFrames(1);
    // Taken after the closing has played its first frame, so a refresh made by the closing itself
    // belongs to the starting value.
    const std::string atClosing = Action("STRIKE_PLAYER_HEALTH_ADS");
    // The clock moves on at once, so any refresh from here on would change the caption; an
    // unchanged one means that none has run.
    now = now.AddSeconds(3);
    DateTime::SetNowOverride(now);
    world.StepFrames(120);
    EXPECT_EQ(Action("STRIKE_PLAYER_HEALTH_ADS"), atClosing) << "two seconds: not yet refreshed";
    // 120 + 200 = 320 frames, about 5.3 s, just past the interval of the closed shop.
    world.StepFrames(200);
    EXPECT_NE(Action("STRIKE_PLAYER_HEALTH_ADS"), atClosing) << "past five seconds: refreshed";
    // The override is shared by the whole process, so it is released for the tests that follow.
    DateTime::SetNowOverride(std::nullopt);
}
