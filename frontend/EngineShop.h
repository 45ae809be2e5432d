#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "core/IShopManager.h"
#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "services/IAnalytics.h"

class AnimateColorImage;
class ButtonData;
class Scrollbar;
class Text;

// The level's coin shop, on the object tagged "EngineShop": sells the strikes, the improvement
// items and the health and money packs for coins, gives the two packs bound to an ad for a
// watched ad, and offers free coins for a watched ad on its second page. It pauses a running
// level while its panel is open. Every component reaches it as Managers::engineShop.
class EngineShop : public Component, public IShopManager, public RegistryEntry {
public:
    // One checked row of the price table: what a shop key costs and gives.
    struct ShopRow {
        int price = 0;
        // Items one purchase creates.
        int count = 1;
        // A coin row: coins and bonus credited for a watched ad on the placement `ads`.
        bool isCoinRow = false;
        int coins = 0;
        int coinsBonus = 0;
        bool hasBonus = false;
        std::string ads;
        // The row's "price" as it is written (the caption shows it so).
        std::string priceText;
    };

    ManagerStatus status() const override { return status_; }
    // Status Initializing; runs the start-up routine Init.
    void Startup() override;
    void BindToRegistry() override;
    void Awake() override;
    void DumpState(nlohmann::json& fields) const override;

    // ---- scene references (set when the level scene is built; any may be empty) ----
    // Every item and coin-row button; each object's name is its shop key.
    std::vector<Ref<GameObject>> ShopButtonObjects;
    // Per shop key the caption of how many items one purchase gives.
    OrderedMap<std::string, Ref<Text>> Dictionary_CountLabel;
    Ref<Text> label_Coins;
    Ref<ButtonData> BtnTabStore, BtnTabGetCoins;
    Ref<GameObject> TabStore, TabGetCoins;
    // The blinking shop button of the level display.
    Ref<AnimateColorImage> AnimateButtonShop;
    std::vector<Ref<Scrollbar>> InitScrollBarValue;
    // The free-coins row and the two packs bound to an ad.
    Ref<ButtonData> btnAdsCoins, btnAdsHealth, btnAdsMoney;

    // ---- state ----
    // The last key given to SelectedItem.
    std::string ShopItemSelected;
    // Shop key → its button, filled at start-up.
    OrderedMap<std::string, Ref<ButtonData>> Dictionary_ShopButtonData;
    // Shop key → its checked price row; a key whose row is missing or refused has none.
    OrderedMap<std::string, ShopRow> Dictionary_ShopRow;
    // The data manager's language table.
    const OrderedMap<std::string, std::string>* Dictionary_Lang = nullptr;
    // The shop panel is open.
    bool isShop = false;
    // The strike panel was shown when the shop opened.
    bool isPanelStrikeSave = false;
    // The level was already paused when the shop opened.
    bool isPausePress = false;
    // Items bought in this level: health packs, money packs, all others.
    int HealthCount = 0, MoneyCount = 0, WeaponCount = 0;
    // Seconds of real time to the next refresh of the ad-bound buttons.
    float timeLeftCheckAds = 5;
    // The purchase tally of the current opening, sent with "PurchasingWeapons".
    AnalyticsProperties DataEventPurchasingWeapons = AnalyticsProperties::object();
    // How often the buy sound played in this level (purchases delivered).
    int BuySoundCount = 0;

    // ---- the shop as the rest of the game reaches it ----
    bool IsShopOpen() const override { return isShop; }
    ShopSaveCounters GetShopCounters() const override { return {HealthCount, MoneyCount, WeaponCount}; }
    void SetShopCounters(const ShopSaveCounters& counters) override;
    void ReplayBuyWeapons(const std::string& item) override;
    void ReplayBuyCoins(const std::string& item) override;
    // Refreshes the balance caption (only once the data manager, the level and the shop started).
    void UpdateUI_Coins() override;

    // ---- captions and refreshes ----
    void InitLang();
    // Every button and the balance.
    void UpdateUI_ALL();
    // Enables or disables the priced items by the balance.
    void UpdateUI_Strike();
    // The free-coins row's name caption: the coins and the bonus, in the reading direction.
    static std::string CoinRowCaption(int coins, const std::string& coinsText, bool hasBonus, int bonus,
                                      const std::string& freeText, bool rightToLeft);
    // An item's name caption: the health and money packs add their amount in the reading direction.
    static std::string ItemNameCaption(const std::string& name, int amount, bool rightToLeft);
    // The balance caption.
    static std::string BalanceCaption(int balance, const std::string& coinsText);
    // The caption of an ad-bound button whose slot is spent: "Free", a line break and the time
    // left in the window as hh:mm:ss (hours within the day).
    static std::string CountdownCaption(const std::string& freeText, float secondsLeft);

    // ---- buying ----
    // An item button: buys one purchase of the key (an ad-bound pack: asks for its ad).
    void ButtonClick_BuyWeapons(const std::string& sStrikeName);
    // Creates up to countItems items of the key and raises their counter; the items made.
    int BuyWeapons(const std::string& sStrikeName, int countItems);
    // A free-coins row button: asks for an ad.
    void ButtonClick_BuyCoins(const std::string& sStrikeName);
    // Credits a coin row (coins and bonus), saves with upload; the amount credited.
    int BuyCoins(const std::string& sStrikeName);

    // ---- pages and panel ----
    // "TabStore", "TabCoins" or "CloseShop"; any other name shows the store page.
    void ButtonClick_Tab(const std::string& tabName);
    // Opens the panel when closed, closes it when open.
    void ButtonClick_Shop();
    // A tap on the dark background behind the panel.
    void ButtonClick_Shop_BG();
    void SelectedItem(const std::string& itemName) { ShopItemSelected = itemName; }

    // ---- the ad-bound buttons ----
    // Refreshes the free-coins row and the two packs bound to an ad.
    void CheckAds();

    // The ad slot and placement of an ad-bound key, or null for any other key.
    struct AdBinding {
        const char* slot;
        std::string placement;
    };
    std::optional<AdBinding> AdBindingOf(const std::string& key) const;
    // The keys of the two packs bought by watching an ad.
    static bool IsAdPack(const std::string& key);

private:
    Routine Init();
    Routine CheckAdsRoutine();
    // Reads and checks the price row of every shop button; a refused row is logged.
    void CheckPriceRows();
    // The key's button and checked row, or null (logged) when the shop has no such button or row.
    ButtonData* KnownButton(const std::string& key, const char* action) const;
    // Delivers a purchase and charges only what was delivered; false when nothing was.
    bool DeliverPurchase(const std::string& key, bool charge);
    // Asks for the ad of an ad-bound key; its result arrives through a reference to this shop.
    void AskForAd(const std::string& key, bool forCoins);
    void OnAdResult(const std::string& key, bool forCoins, ADS_RESULT result);
    void OpenShop();
    void CloseShop();
    // Writes the free-coins slot as JSON under its own key, with its digest.
    void SaveCoinsSlot();
    void PlayBuySound();
    bool IsStarted() const;
    bool IsRightToLeft() const;
    std::string Lang(const std::string& key) const;

    // The properties the shop's events share, and the ad events' own.
    AnalyticsProperties LevelStatistics() const;
    AnalyticsProperties AdProperties() const;
    void SendEvent(const std::string& name, const AnalyticsProperties& properties, bool toFirst, bool toEngine) const;

    ManagerStatus status_ = ManagerStatus::Shutdown;
};
