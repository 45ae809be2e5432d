/*
 * Checks how the data manager limits rewarded ads: each slot holds a show count, the time stamp of
 * its last counted show, a maximum count and a window length in seconds. A test typically builds a
 * hub, sets the clock, asks whether a slot is open, shows an ad and steps frames until its end has
 * been handled. The slots live in the static DataManager::Dictionary_ShowAds, so tests clear or
 * overwrite entries to get a known start. Asking whether a slot is open is not a plain read: once
 * the window has run out, the question itself sets the count back to 0.
 */
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/ServicesTestHub.h"

namespace {

using SlotMap = SerializableDictionary<std::string, ShowAdsType>;

const std::string Coins = EngineDefine::SHOW_ADS_COINS;
const std::string Money = EngineDefine::SHOW_ADS_MONEY;
const std::string Health = EngineDefine::SHOW_ADS_HEALTH;

struct AdSlotsTest : ServicesTestHub {
    // Base of the window arithmetic; the times passed to At() are offsets from it.
    const DateTime t0 = DateTime(2030, 3, 10, 12, 0, 0);

    // The order matters: the clock is fixed before anything can take a time stamp, and the games
    // answer is set before StartDataManager, because start-up itself signs in. A failed ASSERT
    // here makes GoogleTest skip the test body.
    void SetUp() override {
        DateTime::SetNowOverride(t0);
        MakeHub();
        // With the sign-in left unanswered, no cloud download can replace player data in the
        // middle of an ad test.
        games->signInAnswer = std::nullopt;
        StartDataManager();
        Frames(2);  // the ad client reports initialised
        ASSERT_TRUE(hub->Ads().IsInitialized());
    }

    // A fresh ad client that answers as configured, started.
    void UseAds(AdResult result, bool ready = true, std::vector<std::string> placements = {}) {
        ServicesConfig config;
        config.ads.result = result;
        config.ads.ready = ready;
        // With an empty list the placements used here are served; a list that lacks the requested
        // name makes the show end in Error.
        config.ads.placements = std::move(placements);
        MakeHub(std::move(config));
        // The data manager stays the one from SetUp while the hub under it is replaced, so the new
        // client has to be initialised again and given a frame before it reports ready for use.
        dm->AdsInit();
        Frames(1);
        ASSERT_TRUE(hub->Ads().IsInitialized());
    }

    // Offsets count from t0 and do not add up: At(600) followed by At(601) moves the clock by one
    // second.
    void At(double seconds) { DateTime::SetNowOverride(t0.AddSeconds(seconds)); }

    // Returns a reference into the live dictionary, so an assignment sets the state the data
    // manager sees next. Clearing the dictionary ends the reference.
    ShowAdsType& Slot(const std::string& key) { return DataManager::Dictionary_ShowAds.at(key); }

    void StoreSlots(const SlotMap& slots) { dm->SavePrefs(EngineDefine::SHOW_ADS, DictionaryDocument::Write(slots)); }

    // Shows one ad and waits for its end; answers what the callback heard.
    std::vector<ADS_RESULT> ShowAndWait(const std::string& placement, const std::string& slot) {
        // A vector rather than a single value, so that a callback that runs twice, or not at all,
        // shows up in the comparison.
        std::vector<ADS_RESULT> heard;
        // The lambda refers to a local variable, so the ad has to end within the two frames
        // stepped before this function returns.
        dm->ShowAdsVideo(placement, slot, [&heard](ADS_RESULT r) { heard.push_back(r); });
        Frames(2);
        return heard;
    }
};

}  // namespace

TEST_F(AdSlotsTest, StartUpMakesAndStoresTheThreeSlots) {
    const SlotMap& slots = DataManager::Dictionary_ShowAds;
    std::vector<std::string> keys;
    for (const auto& entry : slots) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{Coins, Money, Health}));
    // The values are count, begin ticks, maximum count and window seconds. A fresh slot starts
    // with a count of 1 but a stamp of 0, so its window is long over and the first question resets
    // the count to 0.
    EXPECT_EQ(slots.at(Coins), (ShowAdsType{1, 0, 2, 900}));
    EXPECT_EQ(slots.at(Money), (ShowAdsType{1, 0, 1, 3540}));
    EXPECT_EQ(slots.at(Health), (ShowAdsType{1, 0, 1, 3540}));

    std::string text = store.GetString(EngineDefine::SHOW_ADS);
    // The digest is stored beside the text, under the same key with HASH_PREFIX added at its end.
    EXPECT_EQ(store.GetString(std::string(EngineDefine::SHOW_ADS) + EngineDefine::HASH_PREFIX),
              DataManager::GenerateHashString(text));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(text.c_str()));
    // child() returns the first match, so this is the first slot, Coins. A missing element gives a
    // null node that can be chained further, which is why one check after the whole path is
    // enough.
    pugi::xml_node value = document.child("Dictionary").child("item").child("value").child("ShowAdsType");
    ASSERT_TRUE(value);
    std::vector<std::pair<std::string, std::string>> fields;
    for (pugi::xml_node child : value.children()) fields.emplace_back(child.name(), child.text().get());
    // Element names and their order are part of the stored format, so they are compared as written
    // rather than through the dictionary reader.
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::string>>{
                          {"NumberOfShowAds", "1"}, {"BeginTicks", "0"}, {"MaxCountOfShowAds", "2"}, {"MaxTimeOutSec", "900"}}));
}

TEST_F(AdSlotsTest, StoredSlotsComeBackAndOnlyTheFreeCoinsLimitFollowsTheRemoteSettings) {
    SlotMap stored;
    stored.Add(Coins, ShowAdsType{2, 638700000000000000, 2, 900});
    // Odd tick values of this size do not fit a double exactly, so the final 1 reveals a detour
    // through floating point. The half second does the same for a window length cut to a whole
    // number.
    stored.Add(Health, ShowAdsType{1, 638700000000000001, 4, 1200.5f});
    StoreSlots(stored);
    // Emptied so that what is compared below comes from the stored text and not from memory.
    DataManager::Dictionary_ShowAds.clear();
    DataManager::ad_count_rewarded_shows = 5;
    DataManager::ad_interval_rewarded_seconds = 600;
    dm->LoadAdsData();
    // Coins keeps its stored count and stamp, while its limits change from 2 shows and 900 s to
    // the remote 5 and 600. Health keeps its stored limits, and Money, absent from the stored
    // document, gets its defaults.
    EXPECT_EQ(Slot(Coins), (ShowAdsType{2, 638700000000000000, 5, 600}));
    EXPECT_EQ(Slot(Health), (ShowAdsType{1, 638700000000000001, 4, 1200.5f}));
    EXPECT_EQ(Slot(Money), (ShowAdsType{1, 0, 1, 3540}));

    dm->SaveAdsData();
    DataManager::Dictionary_ShowAds.clear();
    dm->LoadAdsData();
    EXPECT_EQ(Slot(Health).MaxTimeOutSec, 1200.5f);
    EXPECT_EQ(Slot(Coins).MaxCountOfShowAds, 5);
}

TEST_F(AdSlotsTest, AStoredSlotDocumentThatDoesNotReadGivesFreshSlots) {
    // The first text is well-formed XML with a value of the wrong kind, the second is no XML at
    // all. Both have to end in three fresh slots and a warning.
    for (const char* text : {"<?xml version=\"1.0\"?><Dictionary><item><key><string>ads_c_12</string></key>"
                             "<value><string>many</string></value></item></Dictionary>",
                             "not a document"}) {
        SCOPED_TRACE(text);
        dm->SavePrefs(EngineDefine::SHOW_ADS, text);
        DataManager::Dictionary_ShowAds.clear();
        // The warning counter is not reset here, so only its growth during this load says
        // anything.
        int warnings = Log::WarningCount();
        dm->LoadAdsData();
        EXPECT_GT(Log::WarningCount(), warnings);
        EXPECT_EQ(DataManager::Dictionary_ShowAds.size(), 3u);
        EXPECT_EQ(Slot(Coins), (ShowAdsType{1, 0, 2, 900}));
    }
}

TEST_F(AdSlotsTest, TheWindowRunsFromTheLastShow) {
    UseAds(AdResult::Finished);
    struct Step {
        double at;
        bool open;
        bool show;
        int countAfter;
    };
    // Two free-coin ads ten minutes apart close the slot until 900 s after the second.
    const std::vector<Step> steps = {
        {0, true, true, 1},       {600, true, true, 2},      {601, false, false, 2},
        {1499, false, false, 2},  {1500, true, false, 0},    {1500, true, true, 1},
        {2400, true, false, 0},
    };
    // The show at 600 brings the count to the maximum of 2 and moves the stamp, so the slot opens
    // at 600 + 900 = 1500 and is still closed at 1499. The show at 1500 makes the count 1; at 2400
    // that window is over too, and the count returns to 0 although the maximum was not reached.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        At(s.at);
        // Both questions come before the show, so in the steps without a show the expected count
        // is what the questions themselves left behind.
        EXPECT_EQ(dm->isShowAdsVideo("coins_ads", Coins), s.open);
        EXPECT_EQ(dm->CheckTimeOutAdsVideo("coins_ads", Coins), s.open);
        if (s.show) {
            EXPECT_EQ(ShowAndWait("coins_ads", Coins), std::vector<ADS_RESULT>{ADS_RESULT::Finished});
        }
        EXPECT_EQ(Slot(Coins).NumberOfShowAds, s.countAfter);
    }
}

TEST_F(AdSlotsTest, AClockTurnedBackEndsTheWindow) {
    UseAds(AdResult::Finished);
    At(0);
    // The slot is spent and its stamp lies a day ahead. Waiting for stamp plus window would keep
    // it closed for 86400 + 3540 = 89940 s; a stamp in the future counts as an expired window
    // instead.
    Slot(Money) = ShowAdsType{1, t0.AddSeconds(86400).Ticks(), 1, 3540};
    EXPECT_TRUE(dm->isShowAdsVideo("rewardedVideo", Money));
    EXPECT_EQ(Slot(Money).NumberOfShowAds, 0);
}

TEST_F(AdSlotsTest, TheMoneyAndHealthOffersAllowOneShowPerHourAlmost) {
    UseAds(AdResult::Finished);
    At(0);
    ASSERT_TRUE(dm->isShowAdsVideo("rewardedVideo", Money));
    ShowAndWait("rewardedVideo", Money);
    // One second short of the 3540 s window; the slot opens when the full length has passed, not a
    // second after it.
    At(3539);
    EXPECT_FALSE(dm->isShowAdsVideo("rewardedVideo", Money));
    EXPECT_TRUE(dm->isShowAdsVideo("rewardedVideo", Health)) << "each offer has its own slot";
    At(3540);
    EXPECT_TRUE(dm->isShowAdsVideo("rewardedVideo", Money));
}

TEST_F(AdSlotsTest, EachEndOfAnAdReachesTheCallbackAndOnlyShownAdsCount) {
    struct Case {
        const char* name;
        AdResult result;
        std::vector<std::string> placements;
        ADS_RESULT heard;
        int count;
    };
    const std::vector<Case> cases = {
        {"finished", AdResult::Finished, {}, ADS_RESULT::Finished, 1},
        {"skipped", AdResult::Skipped, {}, ADS_RESULT::Skipped, 1},
        {"failed while showing", AdResult::Failed, {}, ADS_RESULT::Error, 0},
        {"no ad for the placement", AdResult::Finished, {"other"}, ADS_RESULT::Error, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseAds(c.result, true, c.placements);
        At(0);
        // The dictionary outlives each pass, so the slot is reset. Starting from a count of 0
        // makes a counted show read exactly 1.
        Slot(Coins) = ShowAdsType{0, 0, 2, 900};
        EXPECT_EQ(ShowAndWait("coins_ads", Coins), std::vector<ADS_RESULT>{c.heard});
        EXPECT_EQ(Slot(Coins).NumberOfShowAds, c.count);
        // The stamp moves together with the count: an ad that ended in Error leaves it at 0, so a
        // failure does not start a window.
        EXPECT_EQ(Slot(Coins).BeginTicks, c.count ? t0.Ticks() : 0);
    }
}

TEST_F(AdSlotsTest, AnAdThatIsNotLoadedFailsAndIsNotCounted) {
    UseAds(AdResult::Finished, false);
    At(0);
    // This question looks at the window of an initialised client, while isShowAdsVideo also
    // requires a loaded ad.
    EXPECT_TRUE(dm->CheckTimeOutAdsVideo("coins_ads", Coins));
    EXPECT_FALSE(dm->isShowAdsVideo("coins_ads", Coins));
    EXPECT_EQ(ShowAndWait("coins_ads", Coins), std::vector<ADS_RESULT>{ADS_RESULT::Error});
    // The count was 1 after start-up; the questions above reset it to 0 and the failed show added
    // nothing.
    EXPECT_EQ(Slot(Coins).NumberOfShowAds, 0);
}

TEST_F(AdSlotsTest, WithoutAWorkingClientNothingIsAllowedOrShown) {
    // Covers a client that is not supported and one that is supported but was not initialised.
    // Unlike an ad that is merely not loaded, both make even the window question answer false.
    for (bool supported : {false, true}) {
        SCOPED_TRACE(supported);
        ServicesConfig config;
        config.ads.supported = supported;
        MakeHub(std::move(config));  // not initialised
        At(0);
        EXPECT_FALSE(dm->isShowAdsVideo("coins_ads", Coins));
        EXPECT_FALSE(dm->CheckTimeOutAdsVideo("coins_ads", Coins));
        // Taken after the two questions, so the comparison below is about the effect of the show
        // call alone.
        ShowAdsType before = Slot(Coins);
        int calls = 0;
        dm->ShowAdsVideo("coins_ads", Coins, [&calls](ADS_RESULT) { ++calls; });
        Frames(2);
        // No callback at all, in contrast to a failing ad on an initialised client, which reports
        // Error.
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(Slot(Coins), before);
    }
}

TEST_F(AdSlotsTest, AnUnknownSlotIsAnErrorOfTheCaller) {
    // The client is initialised by SetUp, so the refusal for a client that is not working does not
    // hide the failed slot lookup.
    EXPECT_THROW(dm->isShowAdsVideo("coins_ads", "ads_x_12"), std::out_of_range);
    EXPECT_THROW(dm->ShowAdsVideo("coins_ads", "ads_x_12", {}), std::out_of_range);
}

TEST_F(AdSlotsTest, AShowWithoutACallbackStillCounts) {
    UseAds(AdResult::Finished);
    At(0);
    Slot(Coins) = ShowAdsType{0, 0, 2, 900};
    dm->ShowAdsVideo("coins_ads", Coins, {});
    Frames(2);
    EXPECT_EQ(Slot(Coins).NumberOfShowAds, 1);
}

// The window is measured in UTC: the device moving 20 hours west (a zone change) right after a
// show neither reopens the spent slot nor lets it count from a stamp in its future.
TEST_F(AdSlotsTest, AZoneChangeAfterAShowLeavesItsWindowAsItWas) {
    // Back to the running clock, since the zone has to take part in the time calculation. The 3540
    // s window is far longer than the test runs.
    DateTime::SetNowOverride(std::nullopt);
    const char* before = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv; afterwards the pointer is only
    // tested for null.
    const std::string saved = before ? before : "";
    auto zone = [](const char* tz) {
        setenv("TZ", tz, 1);
        // Makes the C library read the changed TZ value.
        tzset();
    };
    // POSIX zone texts count the offset westwards: XYZ-10 is ten hours ahead of UTC and XYZ+10 ten
    // hours behind, twenty hours apart.
    zone("XYZ-10");
    Slot(Money) = ShowAdsType{0, 0, 1, 3540};
    ShowAndWait("rewardedVideo", Money);
    ASSERT_EQ(Slot(Money).NumberOfShowAds, 1);
    // A local stamp would be off by 36000 s here, far beyond the tolerance of 60 s that allows for
    // the time spent showing the ad.
    EXPECT_NEAR(static_cast<double>(Slot(Money).BeginTicks - DateTime::UtcNow().Ticks()) / DateTime::TicksPerSecond, 0,
                60)
        << "stamped in UTC, not in the zone's local time";
    zone("XYZ+10");
    EXPECT_FALSE(dm->isShowAdsVideo("rewardedVideo", Money)) << "still spent after the zone change";
    EXPECT_EQ(Slot(Money).NumberOfShowAds, 1);
    // The environment belongs to the whole process, so later tests need the earlier zone back. A
    // variable that was not set is removed again rather than set to an empty text.
    if (before) zone(saved.c_str());
    else {
        unsetenv("TZ");
        tzset();
    }
}
