/*
 * Drives LocalRewardedAds one frame at a time and checks when a show is accepted, when its result
 * arrives and how many times. Each test builds options, creates the service and, unless it tests
 * the uninitialised state, runs the single Update that completes initialising. Show only starts an
 * ad; the callback fires from a later Update, so the tests pump frames before reading what the
 * callbacks stored in their locals.
 */
#include "services/LocalRewardedAds.h"

#include "engine/Log.h"
#include "services/ServiceTestUtil.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

LocalRewardedAds::Options With(AdResult result) {
    LocalRewardedAds::Options o;
    o.result = result;
    o.placements = {"rewardedVideo", "coins_ads"};
    return o;
}

// A failed ASSERT in here leaves only this helper, so the calling test carries on after it.
void Initialize(LocalRewardedAds& ads) {
    ads.Initialize("1234567", false);
    EXPECT_FALSE(ads.IsInitialized()) << "initialising takes a frame";
    ads.Update();
    ASSERT_TRUE(ads.IsInitialized());
}

}  // namespace

TEST(RewardedAds, AHeadlessAdEndsWithTheConfiguredResultOnce) {
    for (AdResult result : {AdResult::Finished, AdResult::Skipped, AdResult::Failed}) {
        SCOPED_TRACE(static_cast<int>(result));
        LocalRewardedAds ads(With(result));
        Initialize(ads);
        EXPECT_TRUE(ads.IsReady("rewardedVideo"));
        std::vector<AdResult> ends;
        EXPECT_TRUE(ads.Show("rewardedVideo", [&](AdResult r) { ends.push_back(r); }));
        EXPECT_TRUE(ends.empty());
        EXPECT_FALSE(ads.IsReady("rewardedVideo")) << "not while one is on screen";
        // More frames than the result needs, so a repeated callback would show up as a second
        // entry.
        PumpFrames([&] { ads.Update(); }, 5);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0], result);
        EXPECT_TRUE(ads.IsReady("rewardedVideo"));
    }
}

TEST(RewardedAds, NothingShowsBeforeInitialisingOrWithoutAnAdForThePlacement) {
    LocalRewardedAds ads(With(AdResult::Finished));
    int calls = 0;
    auto count = [&](AdResult) { ++calls; };
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));
    EXPECT_FALSE(ads.Show("rewardedVideo", count));
    Initialize(ads);
    EXPECT_FALSE(ads.IsReady("no_such_placement"));
    EXPECT_FALSE(ads.Show("no_such_placement", count));
    EXPECT_FALSE(ads.Show("", count));
    PumpFrames([&] { ads.Update(); }, 5);
    EXPECT_EQ(calls, 0) << "a show that did not start never calls back";

    struct Case { bool supported; const char* gameId; };
    Log::SetQuiet(true);
    for (Case c : {Case{false, "1234567"}, Case{true, ""}}) {
        SCOPED_TRACE(c.gameId);
        LocalRewardedAds::Options o = With(AdResult::Finished);
        o.supported = c.supported;
        LocalRewardedAds off(o);
        off.Initialize(c.gameId, false);
        // Initialize needs one Update when it works, so still being uninitialised after three
        // means it was refused.
        PumpFrames([&] { off.Update(); }, 3);
        EXPECT_FALSE(off.IsInitialized());
        EXPECT_FALSE(off.IsReady("rewardedVideo"));
    }
    Log::SetQuiet(false);
}

TEST(RewardedAds, AnAdThatHasNotLoadedFailsToShow) {
    LocalRewardedAds::Options o = With(AdResult::Finished);
    o.ready = false;
    LocalRewardedAds ads(o);
    Initialize(ads);
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));
    std::optional<AdResult> end;
    // Unlike an unknown placement, an unloaded ad is accepted: Show returns true and the failure
    // comes through the callback.
    EXPECT_TRUE(ads.Show("rewardedVideo", [&](AdResult r) { end = r; }));
    PumpFrames([&] { ads.Update(); }, 3);
    EXPECT_EQ(end, std::optional<AdResult>(AdResult::Failed));
}

TEST(RewardedAds, WithACardThePlayersChoiceIsTheResult) {
    struct Card : IAdPresenter {
        std::string placement;
        int seconds = 0;
        // Kept instead of being called, so the test decides on which frame the player answers.
        std::function<void(AdResult)> done;
        void PresentAd(const std::string& p, int s, std::function<void(AdResult)> d) override {
            placement = p;
            seconds = s;
            done = std::move(d);
        }
    } card;
    // The configured result is Failed, so a Skipped at the end can only have come from the card.
    LocalRewardedAds ads(With(AdResult::Failed));
    ads.SetPresenter(&card);
    Initialize(ads);
    std::vector<AdResult> ends;
    ASSERT_TRUE(ads.Show("coins_ads", [&](AdResult r) { ends.push_back(r); }));
    EXPECT_EQ(card.placement, "coins_ads");
    EXPECT_EQ(card.seconds, 5);
    PumpFrames([&] { ads.Update(); }, 5);
    EXPECT_TRUE(ends.empty()) << "the card is still up";
    EXPECT_TRUE(ads.IsShowing());
    card.done(AdResult::Skipped);
    EXPECT_TRUE(ends.empty()) << "the result comes in the next Update";
    Log::SetQuiet(true);
    // A second answer to the same show: the first one, Skipped, must stand and be delivered once.
    card.done(AdResult::Finished);
    Log::SetQuiet(false);
    PumpFrames([&] { ads.Update(); }, 3);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], AdResult::Skipped);
    EXPECT_FALSE(ads.IsShowing());
}
