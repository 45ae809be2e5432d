#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "services/Services.h"

namespace {

// The limits of the money and health offers, set when their slots are made.
constexpr int OfferShowsPerWindow = 1;
constexpr float OfferWindowSeconds = 3540;

IRewardedAds& Ads() {
    return Services::Current().Ads();
}

bool AdsWork() {
    IRewardedAds& ads = Ads();
    return ads.IsSupported() && ads.IsInitialized();
}

ShowAdsType& Slot(const std::string& key) {
    ShowAdsType* slot = DataManager::Dictionary_ShowAds.Find(key);
    if (!slot) throw std::out_of_range("ad slot \"" + key + "\" does not exist");
    return *slot;
}

ShowAdsType NewSlot(int maxCount, float maxSeconds) {
    ShowAdsType slot;
    slot.NumberOfShowAds = 1;
    slot.BeginTicks = 0;
    slot.MaxCountOfShowAds = maxCount;
    slot.MaxTimeOutSec = maxSeconds;
    return slot;
}

}  // namespace

double DataManager::SecondsSinceShow(const ShowAdsType& slot) {
    // The window is measured in UTC: a change of the device's zone or summer time must neither
    // open a spent window nor close an open one.
    return static_cast<double>(DateTime::UtcNow().Ticks() - slot.BeginTicks) / DateTime::TicksPerSecond;
}

void DataManager::AdsInit() {
    IRewardedAds& ads = Ads();
    std::string gameId = ADS_GAME_ID;
    if (gameId.empty() || !ads.IsSupported() || ads.IsInitialized()) return;
    ads.Initialize(gameId, false);
}

void DataManager::LoadAdsData() {
    if (CheckPrefs(EngineDefine::SHOW_ADS)) {
        std::string text = LoadPrefs(EngineDefine::SHOW_ADS, "");
        if (!text.empty()) {
            try {
                Dictionary_ShowAds = DictionaryDocument::Read<std::string, ShowAdsType>(text);
            } catch (const std::exception& error) {
                // The slots are made afresh below: at worst the player may watch an ad early.
                Log::Warning(std::string("stored ad slots \"") + EngineDefine::SHOW_ADS + "\" do not read (" +
                             error.what() + "); starting with fresh slots");
            }
        }
    }
    ShowAdsType* coins = Dictionary_ShowAds.Find(EngineDefine::SHOW_ADS_COINS);
    if (!coins) {
        Dictionary_ShowAds.Add(EngineDefine::SHOW_ADS_COINS, NewSlot(0, 0));
        coins = Dictionary_ShowAds.Find(EngineDefine::SHOW_ADS_COINS);
    }
    // The free-coins limit follows the remote settings at every start.
    coins->MaxCountOfShowAds = ad_count_rewarded_shows;
    coins->MaxTimeOutSec = static_cast<float>(ad_interval_rewarded_seconds);
    for (const char* key : {EngineDefine::SHOW_ADS_MONEY, EngineDefine::SHOW_ADS_HEALTH})
        Dictionary_ShowAds.TryAdd(key, NewSlot(OfferShowsPerWindow, OfferWindowSeconds));
}

void DataManager::SaveAdsData() {
    try {
        SavePrefs(EngineDefine::SHOW_ADS, DictionaryDocument::Write(Dictionary_ShowAds));
    } catch (const std::exception& error) {
        Log::Error(std::string("ad slots not saved: ") + error.what());
    }
}

bool DataManager::CheckTimeOutAdsVideo(const std::string& strAds, const std::string& showAdsType) {
    (void)strAds;
    if (!AdsWork()) return false;
    ShowAdsType& slot = Slot(showAdsType);
    double elapsed = SecondsSinceShow(slot);
    // A last show in the future means the clock was turned back: the window is over rather than
    // closed until the clock catches up.
    if (elapsed < 0 || elapsed >= slot.MaxTimeOutSec) slot.NumberOfShowAds = 0;
    return slot.NumberOfShowAds < slot.MaxCountOfShowAds;
}

bool DataManager::isShowAdsVideo(const std::string& strAds, const std::string& showAdsType) {
    return CheckTimeOutAdsVideo(strAds, showAdsType) && Ads().IsReady(strAds);
}

void DataManager::ShowAdsVideo(const std::string& placementId, const std::string& showAdsType,
                               RewardedVideoAdsCallBackDelegate rewardedAction) {
    if (!AdsWork()) return;
    ShowAdsType& slot = Slot(showAdsType);
    const std::int64_t previousBegin = slot.BeginTicks;
    const std::int64_t stamp = DateTime::UtcNow().Ticks();
    // Counted before anything is shown, so a show can never be had twice.
    slot.BeginTicks = stamp;
    ++slot.NumberOfShowAds;

    // An ad that was not shown is taken back from the slot (unless a later show has moved it
    // on meanwhile) and the caller hears Error.
    auto notShown = [showAdsType, previousBegin, stamp, rewardedAction] {
        if (ShowAdsType* s = Dictionary_ShowAds.Find(showAdsType); s && s->BeginTicks == stamp) {
            s->NumberOfShowAds = std::max(0, s->NumberOfShowAds - 1);
            s->BeginTicks = previousBegin;
        }
        if (rewardedAction) rewardedAction(ADS_RESULT::Error);
    };

    bool started = false;
    try {
        started = Ads().Show(placementId, [rewardedAction, notShown](AdResult result) {
            switch (result) {
            case AdResult::Finished:
                if (rewardedAction) rewardedAction(ADS_RESULT::Finished);
                break;
            case AdResult::Skipped:
                if (rewardedAction) rewardedAction(ADS_RESULT::Skipped);
                break;
            case AdResult::Failed:
                Log::Warning("rewarded ad failed while showing; not counted");
                notShown();
                break;
            }
        });
    } catch (const std::exception& error) {
        Log::Warning(std::string("rewarded ad could not be shown: ") + error.what());
    }
    if (!started) {
        Log::Info("rewarded ad placement \"" + placementId + "\" has no ad to show; not counted");
        notShown();
    }
}
