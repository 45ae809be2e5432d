/*
 * Runs the shop of a level: its start-up, captions, purchases, pages and panel. Init waits for the
 * level engine, gathers the buttons and checks the price table into Dictionary_ShopRow; refreshes
 * and purchases read those checked rows, so a button without one cannot sell. A click that costs
 * coins goes through DeliverPurchase, which makes the strikes before it charges, while ad packs
 * and coin rows go to AskForAd. Opening the panel remembers the pause and strike-panel states that
 * closing restores, and DataEventPurchasingWeapons gathers the spending to be reported at closing.
 */
#include "frontend/EngineShop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/AnimateColorImage.h"
#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/IStrikeManager.h"
#include "core/Managers.h"
#include "core/RemoteConfigApp.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "level/EngineLevel.h"
#include "services/Services.h"

namespace {

// These keys are compared with the names of the button objects, and the same key finds the price
// row and goes to the strike manager, so all of them must be spelled alike.
constexpr const char* kHealth = "STRIKE_PLAYER_HEALTH";
constexpr const char* kHealthAds = "STRIKE_PLAYER_HEALTH_ADS";
constexpr const char* kMoney = "STRIKE_PLAYER_MONEY";
constexpr const char* kMoneyAds = "STRIKE_PLAYER_MONEY_ADS";
constexpr const char* kCoinsAds = "COINS_ADS";
constexpr const char* kPackPlacement = "rewardedVideo";

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// A whole decimal number of the price table, or nothing.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is not part of the number, so "12a" is refused
    // by the test on ptr; a value too large for an int comes back as an error. A minus sign is
    // accepted, which is why callers check the range themselves.
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// A manager that is not there counts as not started, so callers need no null check of their own
// first.
bool ManagerStarted(const IGameManager* m) {
    return m && m->status() == ManagerStatus::Started;
}

bool IsInteractable(const ButtonData& button) {
    const Button* b = button.btn.Get();
    // Without a Button component the answer comes from the button's data: neither locked nor
    // showing the disabled look.
    return b ? b->interactable() : !button.isLock && !button.IsDisableLook();
}

void SetCaption(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

}  // namespace

void EngineShop::BindToRegistry() {
    Managers::engineShop = this;
}

void EngineShop::Awake() {
    Managers::engineShop = this;
}

void EngineShop::Startup() {
    // Set before the routine starts, because Init itself ends by setting Started.
    status_ = ManagerStatus::Initializing;
    StartRoutine(Init());
}

bool EngineShop::IsStarted() const {
    // Needs the data manager, the level engine and the shop itself; callers that pass this test
    // may use Managers::dataManager without a null check.
    return ManagerStarted(Managers::dataManager.Get()) && ManagerStarted(Managers::engineLevel.Get()) &&
           status_ == ManagerStatus::Started;
}

bool EngineShop::IsRightToLeft() const {
    const DataManager* dm = Managers::dataManager.Get();
    return dm && dm->isConvertLanguageText;
}

std::string EngineShop::Lang(const std::string& key) const {
    // A key without a translation comes back as it is, and so does any key asked for before Init
    // has set Dictionary_Lang.
    if (Dictionary_Lang)
        if (const std::string* text = Dictionary_Lang->Find(key)) return *text;
    return key;
}

bool EngineShop::IsAdPack(const std::string& key) {
    return key == kHealthAds || key == kMoneyAds;
}

std::optional<EngineShop::AdBinding> EngineShop::AdBindingOf(const std::string& key) const {
    // The two packs are known by key and share one constant; a coin row brings its own value from
    // the table's ads column. A coin row with an empty ads column has no ad, like an ordinary
    // item.
    if (key == kHealthAds) return AdBinding{EngineDefine::SHOW_ADS_HEALTH, kPackPlacement};
    if (key == kMoneyAds) return AdBinding{EngineDefine::SHOW_ADS_MONEY, kPackPlacement};
    const ShopRow* row = Dictionary_ShopRow.Find(key);
    if (row && row->isCoinRow && !row->ads.empty()) return AdBinding{EngineDefine::SHOW_ADS_COINS, row->ads};
    return std::nullopt;
}

void EngineShop::SetShopCounters(const ShopSaveCounters& counters) {
    // Replaces the counts; BuyWeapons goes on counting from these values.
    HealthCount = counters.HealthCount;
    MoneyCount = counters.MoneyCount;
    WeaponCount = counters.WeaponCount;
}

// ---- start-up ----

void EngineShop::CheckPriceRows() {
    DataManager* dm = Managers::dataManager.Get();
    // A row reaches Dictionary_ShopRow only after its numbers have passed. Each refusal skips to
    // the next button, so one bad row does not hold up the others, and the missing entry is what
    // later marks the button as not for sale.
    for (const auto& [key, button] : Dictionary_ShopButtonData) {
        const auto* row = dm ? dm->Dictionary_Price.Find(key) : nullptr;
        if (!row) {
            Log::Error("shop: button " + Quoted(key) + " has no row in the price table; it stays locked");
            continue;
        }
        ShopRow checked;
        auto refuse = [&key](const std::string& why) {
            Log::Error("shop: price row " + Quoted(key) + " " + why + "; the button stays locked");
        };
        const std::string* price = row->Find("price");
        // The presence of a coins column makes this a coin row, which gives coins, instead of an
        // item, which costs them. Coins "500" with coins_bonus "100" is credited as 600 by
        // BuyCoins.
        if (const std::string* coins = row->Find("coins")) {
            checked.isCoinRow = true;
            std::optional<int> amount = ParseInt(*coins);
            if (!amount || *amount < 0) {
                refuse("has coins " + Quoted(*coins) + ", not a whole number of 0 or more");
                continue;
            }
            checked.coins = *amount;
            if (const std::string* bonus = row->Find("coins_bonus")) {
                // A bad bonus costs the row just its bonus, unlike a bad coins value, which
                // refuses the whole row.
                std::optional<int> b = ParseInt(*bonus);
                if (b && *b >= 0) {
                    checked.hasBonus = true;
                    checked.coinsBonus = *b;
                } else {
                    Log::Warning("shop: price row " + Quoted(key) + " has coins_bonus " + Quoted(*bonus) +
                                 ", not a whole number of 0 or more; no bonus is credited");
                }
            }
            if (const std::string* ads = row->Find("ads")) checked.ads = *ads;
            // Shown only above 0; the coins of a coin row are never paid for.
            float shown = 0;
            if (price) DataManager::TryParsePlainNumber(*price, shown);
            checked.price = shown > 0 ? static_cast<int>(shown) : 0;
            checked.priceText = price ? *price : "";
        } else {
            if (!price) {
                refuse("has no price");
                continue;
            }
            std::optional<int> value = ParseInt(*price);
            if (!value || *value < 0) {
                refuse("has price " + Quoted(*price) + ", not a whole number of coins of 0 or more");
                continue;
            }
            checked.price = *value;
            checked.priceText = *price;
            if (const std::string* count = row->Find("count")) {
                std::optional<int> n = ParseInt(*count);
                // A count of 0 must not get through: DeliverPurchase would make nothing and
                // divides by the count when it works out the charge.
                if (!n || *n < 1) {
                    refuse("has count " + Quoted(*count) + ", not a whole number of 1 or more");
                    continue;
                }
                checked.count = *n;
            }
            // With a price left in place, UpdateUI_ALL would judge the pack by the balance after
            // judging it by the ad, and the balance would win.
            if (IsAdPack(key) && checked.price != 0) {
                Log::Warning("shop: price row " + Quoted(key) + " has price " + *price +
                             ", but the pack is given for a watched ad; it costs nothing");
                checked.price = 0;
            }
        }
        Dictionary_ShopRow.Add(key, checked);
    }
}

// A coroutine that looks again each frame until the level engine has started, as the level's name
// and HUD are used below. The steps depend on their order: languages, buttons, checked rows,
// captions, and the Started status last.
Routine EngineShop::Init() {
    while (!ManagerStarted(Managers::engineLevel.Get())) co_await Wait::Frame();
    for (const Ref<Scrollbar>& bar : InitScrollBarValue)
        if (Scrollbar* b = bar.Get()) b->SetValue(1);
    DataManager* dm = Managers::dataManager.Get();
    EngineLevel* level = Managers::engineLevel.Get();
    // Points into the data manager's table instead of copying it, and must be set before InitLang,
    // which would otherwise write bare keys.
    if (dm) Dictionary_Lang = &dm->Dictionary_Languages;
    InitLang();

    // Stays empty when the managers or the level's data are missing, and then every gathered
    // button but the ad packs is locked.
    std::vector<std::string> available;
    if (dm && level)
        if (const LevelData* data = dm->Dictionary_LevelData.Find(dm->UserData.CurrentLevelName))
            available = data->AvailableStrike;
    for (const Ref<GameObject>& objectRef : ShopButtonObjects) {
        GameObject* object = objectRef.Get();
        // Buttons are kept by object name, so the first object of a name wins and later ones are
        // passed over.
        if (!object || Dictionary_ShopButtonData.Contains(object->name())) continue;
        ButtonData* button = object->GetComponent<ButtonData>();
        if (!button) {
            Log::Error("shop: button object " + Quoted(object->name()) + " carries no button data; skipped");
            continue;
        }
        const std::string& key = object->name();
        Dictionary_ShopButtonData.Add(key, button);
        bool listed = std::find(available.begin(), available.end(), key) != available.end();
        // An unlisted coin row is locked here as well, but UpdateUI_ALL deals with coin rows
        // before it tests the lock and calls EnableButton on them.
        if (!listed && !IsAdPack(key)) button->LockButton();
    }
    // Walks the buttons gathered above, so it has to come after that loop.
    CheckPriceRows();
    // A refused row leaves its button locked and out of every refresh.
    for (const auto& [key, button] : Dictionary_ShopButtonData) {
        const ShopRow* row = Dictionary_ShopRow.Find(key);
        if (!row) {
            if (ButtonData* b = button.Get()) b->LockButton();
            continue;
        }
        // An item row with count 3 shows x3; a coin row has its label emptied.
        if (const Ref<Text>* count = Dictionary_CountLabel.Find(key))
            SetCaption(*count, row->isCoinRow ? "" : FormatInvariant("x{0}", row->count));
    }
    // The refresh has to be the full one: the two smaller refreshes that ButtonClick_Tab calls
    // return at once while the status is not yet Started.
    UpdateUI_ALL();
    ButtonClick_Tab("");
    StartRoutine(CheckAdsRoutine());
    // Without canvas animation the panel and its background are switched off directly; with it
    // they are left to the animator.
    if (dm && level && !dm->UserData.EnableCanvasAnimate) {
        if (GameObject* panel = level->hud.Panel_Shop.Get(); panel && panel->activeSelf()) panel->SetActive(false);
        if (GameObject* bg = level->hud.BlackBG.Get(); bg && bg->activeSelf()) bg->SetActive(false);
    }
    // Until this is set, ButtonClick_Shop does not open the panel and IsStarted holds back the
    // small refreshes.
    status_ = ManagerStatus::Started;
}

// ---- captions and refreshes ----

void EngineShop::InitLang() {
    SetCaption(label_Coins, "0 " + Lang("LABEL_COINS"));
    const DataManager* dm = Managers::dataManager.Get();
    // Without a data manager the tab captions keep their shadows on.
    const bool shadows = !dm || dm->UserData.FontShadow;
    auto tab = [&](const Ref<ButtonData>& button, const char* key) {
        ButtonData* b = button.Get();
        if (!b) return;
        SetCaption(b->Label1, Lang(key));
        if (Text* label = b->Label1.Get())
            for (Shadow* shadow : label->gameObject()->GetComponents<Shadow>()) shadow->SetEnabled(shadows);
    };
    tab(BtnTabStore, "LABEL_TAB_STORE");
    tab(BtnTabGetCoins, "LABEL_TAB_COINS");
}

std::string EngineShop::CoinRowCaption(int coins, const std::string& coinsText, bool hasBonus, int bonus,
                                       const std::string& freeText, bool rightToLeft) {
    // Right-to-left text has the coins word ahead of the number and the plus sign after the bonus;
    // left-to-right text has the number first and the plus sign ahead of the bonus. The bonus goes
    // on a second, coloured line.
    if (rightToLeft)
        return hasBonus ? FormatInvariant("{0} {1:### ### ###}\r\n <color=#ffa500ff>{2:### ### ###} + {3}</color>",
                                          coinsText, coins, bonus, freeText)
                        : FormatInvariant("{0} {1:### ### ###}", coinsText, coins);
    return hasBonus ? FormatInvariant("{0:### ### ###} {1}\r\n <color=#ffa500ff>+ {2:### ### ###} {3}</color>", coins,
                                      coinsText, bonus, freeText)
                    : FormatInvariant("{0:### ### ###} {1}", coins, coinsText);
}

std::string EngineShop::ItemNameCaption(const std::string& name, int amount, bool rightToLeft) {
    // Health with an amount of 5 gives "Health (+5)", or "(+5) Health" for right-to-left text.
    const std::string bonus = "(+" + std::to_string(amount) + ")";
    return rightToLeft ? bonus + " " + name : name + " " + bonus;
}

std::string EngineShop::BalanceCaption(int balance, const std::string& coinsText) {
    // A pattern made of # marks prints no digit for zero, so zero is written out here.
    if (balance == 0) return "0 " + coinsText;
    return FormatInvariant("{0:### ### ### ###} {1}", balance, coinsText);
}

std::string EngineShop::CountdownCaption(const std::string& freeText, float secondsLeft) {
    // Negative time counts as zero and the fraction is dropped: 3725.9 seconds become 3725, shown
    // as 01:02:05.
    const long long total = static_cast<long long>(std::max(0.f, secondsLeft));
    const int hours = static_cast<int>((total / 3600) % 24);
    const int minutes = static_cast<int>((total / 60) % 60);
    const int seconds = static_cast<int>(total % 60);
    return FormatInvariant("{0}\r\n{1:D2}:{2:D2}:{3:D2}", freeText, hours, minutes, seconds);
}

// The full refresh, writing captions as well as looks. Coin rows are finished first, then locked
// buttons, and the rest get their name, price and action; a button without a checked row is left
// alone.
void EngineShop::UpdateUI_ALL() {
    DataManager* dm = Managers::dataManager.Get();
    if (!dm) return;
    const int balance = dm->GetCoins();
    const bool rtl = IsRightToLeft();
    const std::string coinsText = Lang("LABEL_COINS");
    const std::string freeText = Lang("LABEL_FREE");
    std::string lowerFree = freeText;
    std::transform(lowerFree.begin(), lowerFree.end(), lowerFree.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [key, buttonRef] : Dictionary_ShopButtonData) {
        ButtonData* button = buttonRef.Get();
        const ShopRow* row = Dictionary_ShopRow.Find(key);
        if (!button || !row) continue;
        if (row->isCoinRow) {
            if (row->price <= 0) SetCaption(button->Label1, "");
            // Enabled to begin with, so a coin row without an ad stays enabled; one with an ad and
            // a third label is then judged by whether the ad can be shown.
            button->EnableButton();
            SetCaption(button->Label2, CoinRowCaption(row->coins, coinsText, row->hasBonus, row->coinsBonus, lowerFree, rtl));
            if (button->Label3 && !row->ads.empty()) {
                SetCaption(button->Label3, freeText);
                if (dm->isShowAdsVideo(row->ads, EngineDefine::SHOW_ADS_COINS)) button->EnableButton();
                else button->DisableButton();
            }
            continue;
        }
        // A locked item shows blank captions and keeps its locked look, since nothing below gets
        // to enable it.
        if (button->isLock) {
            SetCaption(button->Label1, "");
            SetCaption(button->Label2, "");
            SetCaption(button->Label3, "");
            continue;
        }
        // Without a translation the label keeps the text it has, because Lang would hand back the
        // bare key.
        if (Dictionary_Lang && Dictionary_Lang->Contains(key)) {
            std::string name = Lang(key);
            // Health and money items add what they give to their name, taken from this column of
            // the strike table; a missing row or column shows as (+0).
            const char* column = key == kHealth || key == kHealthAds ? "Health"
                               : key == kMoney || key == kMoneyAds   ? "Money"
                                                                     : nullptr;
            if (column) {
                float amount = 0;
                if (const auto* strikeRow = dm->Dictionary_StrikeData.Find(key))
                    if (const std::string* v = strikeRow->Find(column)) DataManager::TryParsePlainNumber(*v, amount);
                name = ItemNameCaption(name, static_cast<int>(amount), rtl);
            }
            SetCaption(button->Label2, name);
        }
        if (row->price > 0) SetCaption(button->Label1, row->priceText + "\r\n" + coinsText);
        // Coin rows have left the loop by now, so this matches just the two ad packs. Anything
        // else gets the buy caption.
        if (std::optional<AdBinding> ad = AdBindingOf(key)) {
            SetCaption(button->Label3, freeText);
            if (dm->isShowAdsVideo(ad->placement, ad->slot)) button->EnableButton();
            else button->DisableButton();
        } else {
            SetCaption(button->Label3, Lang("LABEL_BUY"));
        }
        // With a balance of 150, a price of 150 is enabled and one of 200 disabled. Items without
        // a price skip this, which leaves an ad pack as the ad test set it.
        if (row->price > 0) {
            if (balance >= row->price) button->EnableButton();
            else button->DisableButton();
        }
    }
    SetCaption(label_Coins, BalanceCaption(balance, coinsText));
}

void EngineShop::UpdateUI_Strike() {
    // The small refresh after the balance changes: it judges only unlocked items with a price and
    // writes no captions. Returning early also makes the data manager's use below valid.
    if (!IsStarted()) return;
    const int balance = Managers::dataManager->GetCoins();
    for (const auto& [key, buttonRef] : Dictionary_ShopButtonData) {
        ButtonData* button = buttonRef.Get();
        const ShopRow* row = Dictionary_ShopRow.Find(key);
        if (!button || !row || row->isCoinRow || button->isLock || row->price <= 0) continue;
        if (balance >= row->price) button->EnableButton();
        else button->DisableButton();
    }
}

void EngineShop::UpdateUI_Coins() {
    if (!IsStarted()) return;
    SetCaption(label_Coins, BalanceCaption(Managers::dataManager->GetCoins(), Lang("LABEL_COINS")));
}

// ---- buying ----

ButtonData* EngineShop::KnownButton(const std::string& key, const char* action) const {
    const Ref<ButtonData>* button = Dictionary_ShopButtonData.Find(key);
    // Null means the request is refused. A button returned here has a checked row, which is why
    // callers use the result of Dictionary_ShopRow.Find without testing it.
    if (!button || !button->Get() || !Dictionary_ShopRow.Contains(key)) {
        Log::Warning(std::string("shop: ") + action + " " + Quoted(key) +
                     " refused: the shop has no button or checked price row of that key");
        return nullptr;
    }
    return button->Get();
}

void EngineShop::PlayBuySound() {
    // Counted even when there is no audio to play, so the state dump shows the purchase sound
    // either way.
    ++BuySoundCount;
    if (EngineAudio* audio = Managers::engineAudio.Get())
        if (AudioSource* source = audio->UIButtonBuy.Get()) source->Play();
}

// Returns how many strikes were really made. A failed one does not stop the rest and is not
// counted, and the sound plays once for the whole batch.
int EngineShop::BuyWeapons(const std::string& sStrikeName, int countItems) {
    IStrikeManager* strikes = Managers::engineStrike.Get();
    if (!strikes) return 0;
    int made = 0;
    for (int i = 0; i < countItems; ++i) {
        if (!strikes->CreateStrike(sStrikeName)) continue;
        ++made;
        if (sStrikeName == kHealth || sStrikeName == kHealthAds) ++HealthCount;
        else if (sStrikeName == kMoney || sStrikeName == kMoneyAds) ++MoneyCount;
        else ++WeaponCount;
    }
    if (made > 0) PlayBuySound();
    return made;
}

// Checks the balance, makes the strikes, then charges, so a failed delivery costs nothing. The key
// must have a checked row. With `charge` false neither the balance nor the spending record is
// touched.
bool EngineShop::DeliverPurchase(const std::string& key, bool charge) {
    DataManager* dm = Managers::dataManager.Get();
    const ShopRow& row = *Dictionary_ShopRow.Find(key);
    // A purchase to be charged is refused when there is no data manager to charge it to.
    if (charge && (!dm || dm->GetCoins() < row.price)) return false;
    const int made = BuyWeapons(key, row.count);
    if (made == 0) {
        Log::Error("shop: the strike manager made no " + Quoted(key) + "; nothing is charged");
        return false;
    }
    if (made < row.count)
        Log::Error("shop: the strike manager made " + std::to_string(made) + " of " + std::to_string(row.count) + " " +
                   Quoted(key) + "; only those are charged");
    if (charge && dm) {
        // Only what was delivered is paid for.
        const int price = static_cast<int>(static_cast<std::int64_t>(row.price) * made / row.count);
        if (price > 0) {
            dm->AddCoins(-price);
            // "Price" adds up the coins spent and the item's key counts purchases, not pieces.
            // CloseShop takes the presence of "Price" as the sign that something was bought.
            DataEventPurchasingWeapons["Price"] = DataEventPurchasingWeapons.value("Price", 0) + price;
            DataEventPurchasingWeapons[key] = DataEventPurchasingWeapons.value(key, 0) + 1;
            dm->ModifyUserData = true;
            // Saved at once: a run that ends before the shop closes keeps what was paid.
            dm->SaveUserData(false);
        }
    }
    if (dm && dm->UserData.GameLog && status_ == ManagerStatus::Started)
        if (EngineLevel* level = Managers::engineLevel.Get()) level->ToGameLog("buy weapons", key);
    return true;
}

// Passes an item on to one of two ways: an ad pack asks for its ad and delivers nothing here,
// while any other item is paid for at once. Unknown, disabled or locked buttons stop before that,
// and so does a strike manager that has not started.
void EngineShop::ButtonClick_BuyWeapons(const std::string& sStrikeName) {
    ButtonData* button = KnownButton(sStrikeName, "purchase of");
    if (!button || !IsInteractable(*button)) return;
    if (!ManagerStarted(Managers::engineStrike.Get()) || button->isLock) return;
    if (Dictionary_ShopRow.Find(sStrikeName)->isCoinRow) {
        Log::Warning("shop: purchase of \"" + sStrikeName + "\" refused: a coin row is asked for with an ad");
        return;
    }
    if (IsAdPack(sStrikeName)) {
        AskForAd(sStrikeName, false);
        return;
    }
    if (DeliverPurchase(sStrikeName, true)) {
        // The lower balance may put other items out of reach, so their looks are refreshed along
        // with the caption.
        UpdateUI_Coins();
        UpdateUI_Strike();
    }
}

void EngineShop::ReplayBuyWeapons(const std::string& item) {
    ButtonData* button = KnownButton(item, "replayed purchase of");
    // Unlike the click, this does not ask whether the button is interactable, which depends on the
    // balance; the lock still counts.
    if (!button || button->isLock || !ManagerStarted(Managers::engineStrike.Get())) return;
    if (Dictionary_ShopRow.Find(item)->isCoinRow) return;
    // The play paid (or watched an ad) for this already: the replay only delivers.
    DeliverPurchase(item, false);
}

void EngineShop::ReplayBuyCoins(const std::string& item) {
    if (!KnownButton(item, "replayed coin request")) return;
    Log::Info("shop: replayed coin request " + Quoted(item) + ": a replay shows no ad and credits no coins");
}

void EngineShop::ButtonClick_BuyCoins(const std::string& sStrikeName) {
    ButtonData* button = KnownButton(sStrikeName, "coin request");
    if (!button || !IsInteractable(*button)) return;
    DataManager* dm = Managers::dataManager.Get();
    // Written before the row is judged, so the game log also holds requests that lead to no ad.
    if (dm && dm->UserData.GameLog && status_ == ManagerStatus::Started)
        if (EngineLevel* level = Managers::engineLevel.Get()) level->ToGameLog("buy coins", sStrikeName);
    const ShopRow& row = *Dictionary_ShopRow.Find(sStrikeName);
    if (!row.isCoinRow || row.ads.empty()) return;
    AskForAd(sStrikeName, true);
}

// Credits a coin row and saves, without asking about an ad itself, so callers must have settled
// that. Returns the coins added, for instance 500 + 100 = 600 with a bonus; 0 is also the answer
// when the key has no coin row.
int EngineShop::BuyCoins(const std::string& sStrikeName) {
    DataManager* dm = Managers::dataManager.Get();
    const ShopRow* row = Dictionary_ShopRow.Find(sStrikeName);
    if (!dm || !row || !row->isCoinRow) return 0;
    const int amount = row->coins + (row->hasBonus ? row->coinsBonus : 0);
    dm->AddCoins(amount);
    dm->ModifyUserData = true;
    dm->SaveUserData(true);
    PlayBuySound();
    UpdateUI_Coins();
    return amount;
}

// ---- pages and panel ----

void EngineShop::ButtonClick_Tab(const std::string& tabName) {
    CheckAds();
    auto show = [](const Ref<GameObject>& page, bool on) {
        if (GameObject* p = page.Get(); p && p->activeSelf() != on) p->SetActive(on);
    };
    auto look = [](const Ref<ButtonData>& tab, bool enabled) {
        // The tab of the page on show gets the disabled look and the other one the enabled look.
        if (ButtonData* b = tab.Get()) enabled ? b->EnableButton() : b->DisableButton();
    };
    if (tabName == "TabCoins") {
        show(TabStore, false);
        show(TabGetCoins, true);
        look(BtnTabStore, true);
        look(BtnTabGetCoins, false);
        UpdateUI_Coins();
    } else if (tabName == "CloseShop") {
        // Goes through the same toggle as the shop button, so with the shop closed this name would
        // open it.
        ButtonClick_Shop();
    } else {
        // Any other name lands here, including the empty one Init passes, and shows the store
        // page.
        show(TabStore, true);
        show(TabGetCoins, false);
        look(BtnTabStore, false);
        look(BtnTabGetCoins, true);
        UpdateUI_Coins();
        UpdateUI_Strike();
    }
}

void EngineShop::ButtonClick_Shop() {
    // The first press ends the blinking and leaves a stored key behind. This comes before the
    // status test, so it happens even while the shop is still starting.
    if (AnimateColorImage* blink = AnimateButtonShop.Get(); blink && blink->isEnable) {
        blink->isEnable = false;
        blink->SetEnabled(false);
        SettingsStore& store = SettingsStore::Current();
        if (!store.HasKey(EngineDefine::ANIMATE_BTN_SHOP)) {
            store.SetInt(EngineDefine::ANIMATE_BTN_SHOP, 1);
            store.Save();
        }
    }
    if (status_ != ManagerStatus::Started) return;
    timeLeftCheckAds = 0;
    CheckAds();
    DataManager* dm = Managers::dataManager.Get();
    if (dm) dm->SaveAdsData();
    if (isShop) CloseShop();
    else OpenShop();
}

void EngineShop::OpenShop() {
    DataManager* dm = Managers::dataManager.Get();
    EngineLevel* level = Managers::engineLevel.Get();
    if (!level) return;
    LevelHud& hud = level->hud;
    Animator* ac = hud.CanvasAC.Get();
    if (dm && dm->UserData.EnableCanvasAnimate && ac) {
        ac->SetBool("isPanelShop", true);
        isShop = true;
        // Read before the strike panel is switched on, or closing the shop would always leave that
        // panel open.
        isPanelStrikeSave = ac->GetBool("isPanelStrike");
        if (!isPanelStrikeSave) ac->SetBool("isPanelStrike", true);
    } else {
        for (const Ref<GameObject>* part : {&hud.Panel_Shop, &hud.BlackBG})
            if (GameObject* o = part->Get()) o->SetActive(true);
        isShop = true;
        GameObject* strike = hud.Panel_Strike.Get();
        // The same memory for the way without animation, again taken before the panel is switched
        // on.
        isPanelStrikeSave = strike && strike->activeSelf();
        if (strike) strike->SetActive(true);
    }
    // Remembers a pause that was there already, so that CloseShop presses pause again only when
    // this method did.
    isPausePress = level->isPause;
    if (!level->isPause) level->ButtonClick_PAUSE();
    const auto& config = RemoteConfigApp::AnalitycsConfig;
    SendEvent("StoreOpened", LevelStatistics(), config.le_StoreOpened, config.le_engine_StoreOpened);
    Managers::isGameWork();
}

void EngineShop::CloseShop() {
    DataManager* dm = Managers::dataManager.Get();
    EngineLevel* level = Managers::engineLevel.Get();
    if (!level) return;
    LevelHud& hud = level->hud;
    Animator* ac = hud.CanvasAC.Get();
    // Worked out once because it is needed twice: to hide the shop here and to put the strike
    // panel back near the end.
    const bool animated = dm && dm->UserData.EnableCanvasAnimate && ac;
    if (animated) {
        ac->SetBool("isPanelShop", false);
    } else {
        for (const Ref<GameObject>* part : {&hud.Panel_Shop, &hud.BlackBG})
            if (GameObject* o = part->Get()) o->SetActive(false);
    }

    const auto& config = RemoteConfigApp::AnalitycsConfig;
    // The key exists only if something was charged since the last closing, so a visit without a
    // purchase sends no purchase event and leaves the spending totals alone.
    if (DataEventPurchasingWeapons.contains("Price")) {
        const AnalyticsProperties statistics = LevelStatistics();
        for (const auto& [name, value] : statistics.items()) {
            // These three are held back from the loop and written after the other statistics.
            if (name == "Duration" || name == "remote_config_version" || name == "Version") continue;
            DataEventPurchasingWeapons[name] = value;
        }
        for (const char* name : {"Duration", "Version", "remote_config_version"})
            DataEventPurchasingWeapons[name] = statistics[name];
        SendEvent("PurchasingWeapons", DataEventPurchasingWeapons, config.le_PurchasingWeapons,
                  config.le_engine_PurchasingWeapons);
        if (Services::HasCurrent()) {
            IAnalytics& analytics = Services::Current().Analytics();
            if (config.up_TOTAL_SPEND_COINS)
                analytics.AddToUserProperty(EngineDefine::TOTAL_SPEND_COINS, DataEventPurchasingWeapons["Price"].get<int>());
            if (config.up_TOTAL_COINS) analytics.SetUserProperty(EngineDefine::TOTAL_COINS, dm ? dm->GetCoins() : 0);
        }
    }
    // Emptied after sending, so the next visit counts from zero and the same coins are not added
    // to the total twice.
    DataEventPurchasingWeapons = AnalyticsProperties::object();
    AnalyticsProperties closed = AnalyticsProperties::object();
    const AnalyticsProperties statistics = LevelStatistics();
    for (const char* name : {"Level number", "Difficulty", "Wave", "Health", "Total money", "Total coins", "Duration",
                             "remote_config_version", "Version"})
        closed[name] = statistics[name];
    SendEvent("StoreClosed", closed, config.le_StoreClosed, config.le_engine_StoreClosed);
    if (dm) dm->SaveUserData(false);
    isShop = false;

    if (animated) {
        // Puts the strike panel back as OpenShop found it, which may mean leaving it open.
        ac->SetBool("isPanelStrike", isPanelStrikeSave);
    } else if (GameObject* strike = hud.Panel_Strike.Get()) {
        strike->SetActive(isPanelStrikeSave);
    }
    // A level that was already paused when the shop opened stays paused.
    if (!isPausePress) level->ButtonClick_PAUSE();
    Managers::isGameWork();
}

void EngineShop::ButtonClick_Shop_BG() {
    DataManager* dm = Managers::dataManager.Get();
    EngineLevel* level = Managers::engineLevel.Get();
    Animator* ac = level ? level->hud.CanvasAC.Get() : nullptr;
    // With canvas animation a click on the background counts only while the shop panel is up, so
    // it closes the shop but does not open it. Without animation it toggles like the shop button.
    if (!dm || !dm->UserData.EnableCanvasAnimate || !ac || ac->GetBool("isPanelShop")) {
        ButtonClick_Shop();
        if (EngineAudio* audio = Managers::engineAudio.Get())
            if (AudioSource* source = audio->UIButton.Get()) source->Play();
    }
}

void EngineShop::DumpState(nlohmann::json& fields) const {
    fields["status"] = static_cast<int>(status_);
    fields["isShop"] = isShop;
    fields["isPausePress"] = isPausePress;
    fields["HealthCount"] = HealthCount;
    fields["MoneyCount"] = MoneyCount;
    fields["WeaponCount"] = WeaponCount;
    fields["BuySoundCount"] = BuySoundCount;
    fields["timeLeftCheckAds"] = timeLeftCheckAds;
    fields["coinsCaption"] = label_Coins ? label_Coins->text : "";
    nlohmann::json buttons = nlohmann::json::object();
    for (const auto& [key, buttonRef] : Dictionary_ShopButtonData) {
        const ButtonData* b = buttonRef.Get();
        if (!b) continue;
        nlohmann::json& entry = buttons[key];
        // The first look that matches is reported, in the order enabled, disabled, locked.
        entry["look"] = b->IsEnableLook() ? "enabled" : b->IsDisableLook() ? "disabled" : b->IsLockLook() ? "locked" : "none";
        entry["interactable"] = IsInteractable(*b);
        entry["price"] = b->Label1 ? b->Label1->text : "";
        entry["name"] = b->Label2 ? b->Label2->text : "";
        entry["action"] = b->Label3 ? b->Label3->text : "";
        // Left out altogether when the button has no count label, whereas the three captions above
        // become empty text.
        if (const Ref<Text>* count = Dictionary_CountLabel.Find(key); count && count->Get()) entry["count"] = (*count)->text;
    }
    fields["buttons"] = buttons;
    // Reports the store page whenever the coins page is missing or inactive.
    fields["page"] = TabGetCoins && TabGetCoins->activeSelf() ? "TabCoins" : "TabStore";
}
