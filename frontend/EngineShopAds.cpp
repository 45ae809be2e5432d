// The shop's ad-bound buttons and their refresh timer, the ads they ask for, and the analytics
// properties the shop's events share.
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "core/IStrikeManager.h"
#include "core/Managers.h"
#include "core/RemoteConfigApp.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/EngineShop.h"
#include "level/EngineLevel.h"
#include "services/Services.h"

namespace {

// A null manager counts as not started, so callers can pass a Ref's Get() straight in without a
// check of their own.
bool ManagerStarted(const IGameManager* m) {
    return m && m->status() == ManagerStatus::Started;
}

}  // namespace

// Brings the three ad buttons in line with their ad slots. A button goes one of three ways:
// enabled when its ad can be shown now, disabled with the plain free caption when the timeout
// check passes but the ad cannot be shown, or disabled with a countdown while the timeout runs. A
// null data manager leaves every button as it is.
void EngineShop::CheckAds() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    const std::string freeText = Lang("LABEL_FREE");
    for (const Ref<ButtonData>* buttonRef : {&btnAdsCoins, &btnAdsHealth, &btnAdsMoney}) {
        ButtonData* button = buttonRef->Get();
        if (!button) continue;
        // The game object's name is the key that finds both the ad binding and the shop row, so
        // renaming a button object cuts it off from its ad.
        const std::string& key = button->gameObject()->name();
        std::optional<AdBinding> ad = AdBindingOf(key);
        // A button without a checked row stays locked, out of every refresh.
        if (!ad || !Dictionary_ShopRow.Contains(key) || button->isLock) continue;
        const ShowAdsType* slot = DataManager::Dictionary_ShowAds.Find(ad->slot);
        if (!slot) continue;
        // This check comes first because it alone enables the button; the timeout check below only
        // chooses the caption of a button that stays disabled.
        if (dm->isShowAdsVideo(ad->placement, ad->slot)) {
            const Button* b = button->btn.Get();
            // The caption is rewritten only on the change from disabled to enabled, which is when
            // a countdown may still be standing in it. A button that is already enabled keeps its
            // text.
            if (b && !b->interactable())
                if (Text* action = button->Label3.Get()) action->text = freeText;
            button->EnableButton();
            continue;
        }
        button->DisableButton();
        Text* action = button->Label3.Get();
        if (!action) continue;
        if (dm->CheckTimeOutAdsVideo(ad->placement, ad->slot)) {
            action->text = freeText;
            continue;
        }
        // With a MaxTimeOutSec of 300 and 120 seconds since the last show, the caption gets 180
        // seconds left. Once elapsed reaches the limit the caption is left untouched, so no zero
        // or negative time is ever passed on.
        const float elapsed = static_cast<float>(DataManager::SecondsSinceShow(*slot));
        if (elapsed < slot->MaxTimeOutSec) action->text = CountdownCaption(freeText, slot->MaxTimeOutSec - elapsed);
    }
}

// Waits first for the data manager to exist and then for it to start, one frame at a time, because
// CheckAds reads its slots. After a first check at once it loops without end, repeating the check
// whenever the timer runs out.
Routine EngineShop::CheckAdsRoutine() {
    while (!Managers::dataManager) co_await Wait::Frame();
    while (!ManagerStarted(Managers::dataManager.Get())) co_await Wait::Frame();
    CheckAds();
    // An open shop is refreshed each second so that its countdown moves; otherwise five seconds
    // are enough. The interval is chosen after each check, so a change of isShop does not shorten
    // a wait already begun here.
    timeLeftCheckAds = isShop ? 1.f : 5.f;
    while (true) {
        co_await Wait::Frame();
        // Real time: a paused level does not stop the countdowns.
        timeLeftCheckAds -= Time::unscaledDeltaTime();
        if (timeLeftCheckAds > 0) continue;
        CheckAds();
        timeLeftCheckAds = isShop ? 1.f : 5.f;
    }
}

// Starts the ad bound to the key, if there is one and it can be shown now; otherwise it returns
// without an event. AdStart is sent before the ad is requested, so it precedes whichever result
// event follows. The forCoins flag travels with the callback and decides whether the reward is
// coins or a pack.
void EngineShop::AskForAd(const std::string& key, bool forCoins) {
    DataManager* dm = Managers::dataManager.Get();
    std::optional<AdBinding> ad = AdBindingOf(key);
    if (!dm || !ad || !dm->isShowAdsVideo(ad->placement, ad->slot)) return;
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    SendEvent("AdStart", AdProperties(), config.le_AdStart, config.le_engine_AdStart);
    // The result may come after the shop is gone (the level left meanwhile): it reaches the
    // shop only through a reference that then reads as empty.
    Ref<EngineShop> self = this;
    // The row is copied into the callback, so the amount of coins can still be worked out when the
    // shop no longer exists.
    const ShopRow row = *Dictionary_ShopRow.Find(key);
    dm->ShowAdsVideo(ad->placement, ad->slot, [self, key, forCoins, row](ADS_RESULT result) {
        // With the shop alive, OnAdResult does all the work, and the code below must not run as
        // well or the coins would be credited twice.
        if (EngineShop* shop = self.Get()) {
            shop->OnAdResult(key, forCoins, result);
            return;
        }
        DataManager* manager = Managers::dataManager.Get();
        if (result == ADS_RESULT::Finished && forCoins && manager) {
            // The player watched to the end: the coins are theirs even with the level gone.
            manager->AddCoins(row.coins + (row.hasBonus ? row.coinsBonus : 0));
            // The data is marked as modified before the save is asked for, as this path has no
            // later step that would store the new balance.
            manager->ModifyUserData = true;
            manager->SaveUserData(true);
            Log::Info("shop: the ad for \"" + key + "\" ended after the shop was gone; its coins are credited");
        } else {
            Log::Info("shop: the ad for \"" + key + "\" ended after the shop was gone; nothing to deliver");
        }
    });
}

// Handles the end of an ad while the shop still exists: gives the reward if the ad was finished,
// and sends one of AdComplete, AdSkip or AdError. Skipped and failed ads give nothing. Whatever
// the result, the coins slot is stored and the buttons are refreshed at the end.
void EngineShop::OnAdResult(const std::string& key, bool forCoins, ADS_RESULT result) {
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    // Taken before any reward is given, so "Total coins" in the closing ad event is the balance
    // the player had before it.
    const AnalyticsProperties adProperties = AdProperties();
    DataManager* dm = Managers::dataManager.Get();
    if (result == ADS_RESULT::Finished) {
        if (forCoins) {
            const int amount = BuyCoins(key);
            // Read after BuyCoins, so the purchase event carries the balance as that call left it,
            // unlike the ad properties above.
            const AnalyticsProperties statistics = LevelStatistics();
            AnalyticsProperties p = AnalyticsProperties::object();
            p["Acquisition type"] = "RewardedVideoAd";
            // The statistics are const, so indexing them cannot add a missing key: each name
            // listed here and below must be one that LevelStatistics writes.
            for (const char* name : {"Level number", "Difficulty", "Wave", "Health", "Total money", "Total coins"})
                p[name] = statistics[name];
            p["Coins purchased"] = amount;
            for (const char* name : {"Attempts WaveStart", "Attempts_LevelStart", "Attempts_LevelFail",
                                     "Attempts_RestartLevel", "Attempts_LevelQuit", "Attempts_LevelExit",
                                     "Attempts_LevelComplete", "Duration"})
                p[name] = statistics[name];
            p["Language"] = SettingsStore::Current().GetString(DataManagerDefine::STR_LANGUAGE_SELECTED, "English");
            p["remote_config_version"] = statistics["remote_config_version"];
            p["Version"] = statistics["Version"];
            SendEvent("PurchasingCoins", p, config.le_PurchasingCoins, config.le_engine_PurchasingCoins);
            if (Services::HasCurrent()) {
                IAnalytics& analytics = Services::Current().Analytics();
                // The two user properties work differently: the ad coins are added to a running
                // total, while the coin total is overwritten with the current balance.
                if (config.up_TOTAL_ADS_COINS) analytics.AddToUserProperty(EngineDefine::TOTAL_ADS_COINS, amount);
                if (config.up_TOTAL_COINS) analytics.SetUserProperty(EngineDefine::TOTAL_COINS, dm ? dm->GetCoins() : 0);
            }
        } else if (ManagerStarted(Managers::engineStrike.Get())) {
            // A pack bound to an ad: given once the ad was watched to the end, never charged.
            DeliverPurchase(key, false);
        }
        SendEvent("AdComplete", adProperties, config.le_AdComplete, config.le_engine_AdComplete);
    } else if (result == ADS_RESULT::Skipped) {
        SendEvent("AdSkip", adProperties, config.le_AdSkip, config.le_engine_AdSkip);
    } else {
        SendEvent("AdError", adProperties, config.le_AdError, config.le_engine_AdError);
    }
    SaveCoinsSlot();
    CheckAds();
}

// Stores the state of the coins ad slot as one JSON string under the slot's own name. Only this
// slot is written, even when the ad that ended belonged to another one.
void EngineShop::SaveCoinsSlot() {
    DataManager* dm = Managers::dataManager.Get();
    const ShowAdsType* slot = DataManager::Dictionary_ShowAds.Find(EngineDefine::SHOW_ADS_COINS);
    if (!dm || !slot) return;
    nlohmann::ordered_json record = {{"NumberOfShowAds", slot->NumberOfShowAds},
                                     {"BeginTicks", slot->BeginTicks},
                                     {"MaxCountOfShowAds", slot->MaxCountOfShowAds},
                                     {"MaxTimeOutSec", slot->MaxTimeOutSec}};
    dm->SavePrefs(EngineDefine::SHOW_ADS_COINS, record.dump());
}

// Collects the level figures for the shop's events. Each manager may be missing: numbers then fall
// back to 0 and the difficulty to an empty text, so the set of keys is the same in every case.
AnalyticsProperties EngineShop::LevelStatistics() const {
    const DataManager* dm = Managers::dataManager.Get();
    const EngineLevel* level = Managers::engineLevel.Get();
    const SettingsStore& store = SettingsStore::Current();
    const int n = dm && level ? dm->GetLevelNumber(level->CurrentLevelName) : 0;
    const std::string number = std::to_string(n);
    const int wave = level ? level->CurrentWave : 0;
    AnalyticsProperties p = AnalyticsProperties::object();
    p["Level number"] = dm ? dm->GetLevelNumber(dm->UserData.CurrentLevelName) : 0;
    p["Difficulty"] = dm ? dm->UserData.SelectedDifficulty : "";
    p["Wave"] = wave;
    p["Health"] = level ? level->GetHealth() : 0;
    p["Total money"] = level ? level->GetMoney() : 0;
    p["Total coins"] = dm ? dm->GetCoins() : 0;
    // The counters are found by keys built from text: wave 3 of level 7 reads "WaveStart 3 Level
    // 7". The spelling and spaces must match the code that counts, since an unknown key just reads
    // as 0.
    p["Attempts WaveStart"] = store.GetInt("WaveStart " + std::to_string(wave) + " Level " + number, 0);
    p["Attempts_LevelStart"] = store.GetInt("StartGame Level " + number, 0);
    p["Attempts_LevelFail"] = store.GetInt("GameOver Level " + number, 0);
    p["Attempts_RestartLevel"] = store.GetInt("Restart Level " + number, 0);
    p["Attempts_LevelQuit"] = store.GetInt("Restart Level " + number, 0);
    p["Attempts_LevelExit"] = store.GetInt("Exit Level " + number, 0);
    p["Attempts_LevelComplete"] = store.GetInt("GameVictory Level " + number, 0);
    const double since = Time::realtimeSinceStartup() - (level ? level->LevelStartTime : 0.f);
    // Whole seconds, with halves going to the even number in the default rounding mode: 12.5 gives
    // 12 and 13.5 gives 14. Without a level the start time counts as 0, so this is the time since
    // startup.
    p["Duration"] = static_cast<float>(std::nearbyint(since));
    p["remote_config_version"] = RemoteConfigApp::AnalitycsConfig.remote_config_version;
    p["Version"] = Application::version();
    return p;
}

AnalyticsProperties EngineShop::AdProperties() const {
    const DataManager* dm = Managers::dataManager.Get();
    const EngineLevel* level = Managers::engineLevel.Get();
    AnalyticsProperties p = AnalyticsProperties::object();
    p["Level"] = dm && level ? dm->GetLevelNumber(level->CurrentLevelName) : 0;
    p["Difficulty"] = dm ? dm->UserData.SelectedDifficulty : "";
    p["remote_config_version"] = RemoteConfigApp::AnalitycsConfig.remote_config_version;
    p["Version"] = Application::version();
    p["Total coins"] = dm ? dm->GetCoins() : 0;
    return p;
}

// The two flags are independent, so an event can go to both analytics services, to one or to
// neither. Without current services it is dropped silently, which lets callers send without
// checking first.
void EngineShop::SendEvent(const std::string& name, const AnalyticsProperties& properties, bool toFirst,
                           bool toEngine) const {
    if (!Services::HasCurrent()) return;
    if (toFirst) Services::Current().Analytics().LogEvent(name, properties);
    if (toEngine) Services::Current().EngineAnalytics().LogEvent(name, properties);
}
