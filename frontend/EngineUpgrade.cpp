/*
 * Runs the upgrade scene from loading to leaving. Init waits for the data manager, brings the
 * stored states and the prices in line with the upgrade tree, indexes the buttons by tower and
 * upgrade name, and only then works out the stars and lets the player act. The states live in the
 * data manager, while the checked prices, the selection and the stars left are kept here. A
 * purchase or a reset changes the states first, then redraws the buttons and stores the states.
 * isInit holds both back until Init is done, and leaving_ blocks them once the fade to the map has
 * begun.
 */
#include "frontend/EngineUpgrade.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>

#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/SceneNames.h"
#include "frontend/UpgradeList.h"

namespace {

// Text key of the prompt shown at the start, and also the fallback for an upgrade without a
// description.
const char* const kSelect = "UPGRADESCENE_SELECT";

}  // namespace

void EngineUpgrade::Awake() {
    engineUpgrade = this;
}

void EngineUpgrade::Start() {
    // The time scale is global, so it is set back to normal here whatever value the previous scene
    // left behind.
    Time::SetTimeScale(1);
    StartRoutine(Init());
}

// The order matters: states are mended before prices are checked and stars are counted, and the
// buttons are indexed before UpdateUI walks them. As a routine it returns to Start at its first
// wait, so frames and clicks can come before it has finished.
Routine EngineUpgrade::Init() {
    // Hidden before the wait, because nothing is selected yet and the scene may be on show for
    // some frames.
    ShowBuy(false);
    co_await WaitForDataManager();
    DataManager& dm = *dataManager.Get();
    InitLang();
    ShowInfo(Lang(kSelect));
    // Turns a list of pairs into a lookup by image name. The lists may name an image more than
    // once, when several upgrades share it; the last entry then wins.
    auto fill = [](const auto& list, std::map<std::string, std::string>& icons) {
        for (const auto& [imageName, sprite] : list) icons[imageName] = sprite;
    };
    fill(IconsList_Locked, Dictionary_IconsList_Locked);
    fill(IconsList_Bought, Dictionary_IconsList_Bought);
    fill(IconsList_Press, Dictionary_IconsList_Press);

    // Every later lookup of a state or a price may then trust what it finds.
    if (UpgradeTreeCheck::MendStates(dm.Dictionary_UpgradeTower, dm.Dictionary_UpgradeStatus)) {
        Log::Warning("upgrade scene: the upgrade states did not match the upgrade tree; mended and stored");
        SaveStates();
    }
    // An upgrade without an entry here cannot be bought, shows no price and adds nothing to the
    // stars spent.
    Dictionary_UpgradePrice = UpgradeTreeCheck::CheckPrices(dm.Dictionary_UpgradeTower, dm.Dictionary_Price);

    Dictionary_UpgradeObject.clear();
    // Panels are found by tag and identified by object name, which must equal the tower's key in
    // the upgrade tree.
    for (GameObject* panel : GameObject::FindGameObjectsWithTag("TowerData")) {
        const UpgradeList* list = panel->GetComponent<UpgradeList>();
        if (!list || list->BtnDataList.empty()) continue;
        const std::string& towerName = panel->name();
        const UpgradeTower* chain = dm.Dictionary_UpgradeTower.Find(towerName);
        OrderedMap<std::string, Ref<ButtonData>> buttons;
        for (const Ref<ButtonData>& ref : list->BtnDataList) {
            ButtonData* button = ref.Get();
            if (!button) continue;
            const std::string& upgradeName = button->gameObject()->name();
            // With a panel name the tree does not know, chain is null, so each button of that
            // panel ends in the error branch below.
            const UpgradeData* upgrade = chain ? chain->Dictionary_UpgradeData.Find(upgradeName) : nullptr;
            if (!upgrade) {
                Log::Error("upgrade scene: the button \"" + upgradeName + "\" of \"" + towerName +
                           "\" is no upgrade of the upgrade tree; skipped");
                // Switched off and left out of the index, so UpdateUI, which turns indexed buttons
                // back on, never brings it back.
                button->gameObject()->SetActive(false);
                continue;
            }
            // The first button of a name is kept; TryAdd refuses the second instead of replacing
            // it.
            if (!buttons.TryAdd(upgradeName, button)) {
                Log::Error("upgrade scene: \"" + towerName + "\" has a second button \"" + upgradeName + "\"; skipped");
                button->gameObject()->SetActive(false);
                continue;
            }
            if (upgrade->imagename)
                if (auto it = Dictionary_IconsList_Locked.find(*upgrade->imagename); it != Dictionary_IconsList_Locked.end())
                    if (UiImage* image = button->imgButton.Get()) image->sprite = it->second;
        }
        if (!Dictionary_UpgradeObject.TryAdd(towerName, std::move(buttons)))
            Log::Error("upgrade scene: a second panel \"" + towerName + "\"; its buttons are skipped");
    }

    // With 20 stars earned and 7 spent this gives 13. It needs the mended states and the checked
    // prices, as the spent stars are summed from both rather than stored.
    stars = GetStarsEarned() - GetAmountBoughtStar();
    UpdateUI();
    // Set after the first full redraw; from here on buying and resetting are accepted.
    isInit = true;
    Reveal();
}

void EngineUpgrade::InitLang() {
    const bool shadow = dataManager.Get() && dataManager.Get()->UserData.FontShadow;
    for (auto& [label, key] : Captions)
        if (Text* t = label.Get()) {
            t->text = Lang(key);
            FrontEndLayout::SetLabelShadows(t, shadow);
        }
}

// Returns a pointer into the data manager's own states, so it shows a change at once. Null means
// that there is no state at all, which callers treat as neither open nor buyable.
const std::string* EngineUpgrade::Status(const std::string& towerName, const std::string& upgradeName) const {
    const DataManager* dm = dataManager.Get();
    if (!dm) return nullptr;
    const auto* states = dm->Dictionary_UpgradeStatus.Find(towerName);
    return states ? states->Find(upgradeName) : nullptr;
}

// Null means no valid price and differs from a price of 0, which is valid and can be paid with no
// stars.
const int* EngineUpgrade::Price(const std::string& towerName, const std::string& upgradeName) const {
    const auto* prices = Dictionary_UpgradePrice.Find(towerName);
    return prices ? prices->Find(upgradeName) : nullptr;
}

// Goes from upgrade key to image name to sprite name, so one lookup serves all three icon sets. A
// gap at any step gives an empty string, not an error.
std::string EngineUpgrade::IconOf(const std::map<std::string, std::string>& icons, const std::string& towerName,
                                  const std::string& upgradeName) const {
    const DataManager* dm = dataManager.Get();
    const UpgradeTower* chain = dm ? dm->Dictionary_UpgradeTower.Find(towerName) : nullptr;
    const UpgradeData* upgrade = chain ? chain->Dictionary_UpgradeData.Find(upgradeName) : nullptr;
    if (!upgrade || !upgrade->imagename) return "";
    auto it = icons.find(*upgrade->imagename);
    return it == icons.end() ? "" : it->second;
}

std::string EngineUpgrade::PressIcon(const std::string& towerName, const std::string& upgradeName) const {
    return IconOf(Dictionary_IconsList_Press, towerName, upgradeName);
}

// Redraws everything from the current states instead of tracking changes, so it can be called
// after any change to them or to the stars.
void EngineUpgrade::UpdateUI() {
    const DataManager* dm = dataManager.Get();
    for (const auto& [towerName, buttons] : Dictionary_UpgradeObject)
        for (const auto& [upgradeName, ref] : buttons) {
            ButtonData* button = ref.Get();
            if (!button) continue;
            if (!button->gameObject()->activeSelf()) button->gameObject()->SetActive(true);
            if (Text* label = button->Label1.Get()) {
                const auto* row = dm ? dm->Dictionary_Price.Find(towerName) : nullptr;
                const std::string* written = row ? row->Find(upgradeName) : nullptr;
                // A price the check refused is not offered as one.
                label->text = written && Price(towerName, upgradeName) ? *written : "";
            }
            const std::string* status = Status(towerName, upgradeName);
            // Only a bought upgrade gets the bought icon; the next one to buy and those still
            // locked look the same here.
            const bool open = status && *status == UpgradeTreeCheck::OPEN;
            std::string icon =
                IconOf(open ? Dictionary_IconsList_Bought : Dictionary_IconsList_Locked, towerName, upgradeName);
            // Without a sprite name the button keeps the picture it has instead of turning blank.
            if (UiImage* image = button->imgButton.Get(); image && !icon.empty()) image->sprite = icon;
        }
    if (Text* t = labelStars.Get()) t->text = std::to_string(stars);
}

bool EngineUpgrade::CheckExistsUpgrade(const std::string& towerName, const std::string& upgradeName) const {
    const DataManager* dm = dataManager.Get();
    if (!dm) return false;
    const UpgradeTower* chain = dm->Dictionary_UpgradeTower.Find(towerName);
    return chain && chain->Dictionary_UpgradeData.Contains(upgradeName);
}

// ButtonClick_Buy applies the same test for itself, so a change to the rule has to be made in both
// places.
bool EngineUpgrade::CheckBuy(const std::string& towerName, const std::string& upgradeName) const {
    const std::string* status = Status(towerName, upgradeName);
    const int* price = Price(towerName, upgradeName);
    return status && price && *status == UpgradeTreeCheck::CLOSE && stars >= *price;
}

std::string EngineUpgrade::GetDescriptionText(const std::string& towerName, const std::string& upgradeName) const {
    const DataManager* dm = dataManager.Get();
    const UpgradeTower* chain = dm ? dm->Dictionary_UpgradeTower.Find(towerName) : nullptr;
    const UpgradeData* upgrade = chain ? chain->Dictionary_UpgradeData.Find(upgradeName) : nullptr;
    // An upgrade can only have been found through the data manager, so dm is not null here.
    if (upgrade && upgrade->descriptionId)
        if (const std::string* text = dm->Dictionary_Languages.Find(*upgrade->descriptionId)) return *text;
    return Lang(kSelect);
}

int EngineUpgrade::GetAmountBoughtStar() const {
    const DataManager* dm = dataManager.Get();
    if (!dm) return 0;
    // Summed wide: the table's prices are only checked to be whole numbers of at least 0.
    std::int64_t amount = 0;
    // Walks the tree and not the states, so a state without a matching upgrade could never count
    // as spent stars.
    for (const auto& [towerName, chain] : dm->Dictionary_UpgradeTower)
        for (const auto& [upgradeName, upgrade] : chain.Dictionary_UpgradeData) {
            const std::string* status = Status(towerName, upgradeName);
            const int* price = Price(towerName, upgradeName);
            if (status && price && *status == UpgradeTreeCheck::OPEN) amount += *price;
        }
    // Two bought upgrades at 2000000000 each would sum to 4000000000, beyond an int; the result is
    // then held at 2147483647 instead of wrapping.
    return static_cast<int>(std::min<std::int64_t>(amount, std::numeric_limits<int>::max()));
}

int EngineUpgrade::GetStarsEarned() const {
    const DataManager* dm = dataManager.Get();
    return dm ? dm->GetStars() : 0;
}

// Buys the selected upgrade, checking state and price again at the click instead of relying on the
// buy button's visibility. A refused purchase is logged and changes no state or stars, yet the
// redraw, the save and the clearing of the selection follow in both cases.
void EngineUpgrade::ButtonClick_Buy() {
    DataManager* dm = dataManager.Get();
    if (!dm || !isInit || leaving_ || !dm->Dictionary_UpgradeTower.Contains(TowerSelected)) return;
    auto* states = dm->Dictionary_UpgradeStatus.Find(TowerSelected);
    std::string* status = states ? states->Find(UpgradeSelected) : nullptr;
    const int* price = Price(TowerSelected, UpgradeSelected);
    if (status && price && *status == UpgradeTreeCheck::CLOSE && stars >= *price) {
        stars -= *price;
        *status = UpgradeTreeCheck::OPEN;
        ShowBuy(false);
        bool next = false;
        // Makes the upgrade after the bought one available. With states open, close, locked,
        // buying the second gives open, open, close. This relies on the states being kept in the
        // order of the chain. After the last upgrade the loop simply ends and nothing more opens.
        for (auto& [upgradeName, state] : *states) {
            if (next) {
                state = UpgradeTreeCheck::CLOSE;
                break;
            }
            next = upgradeName == UpgradeSelected;
        }
        Log::Info("upgrade scene: \"" + TowerSelected + "\" \"" + UpgradeSelected + "\" bought for " +
                  std::to_string(*price) + " stars; " + std::to_string(stars) + " left");
    } else {
        Log::Info("upgrade scene: \"" + TowerSelected + "\" \"" + UpgradeSelected + "\" cannot be bought now (" +
                  (status ? *status : std::string("no state")) + ", " +
                  (price ? std::to_string(*price) : std::string("no")) + " stars of " + std::to_string(stars) + ")");
    }
    UpdateUI();
    SaveStates();
    // Cleared last, because the loop and the log lines above still need the selected names.
    ClearSelection();
}

// Takes back every purchase in all chains at no cost. In each chain the first upgrade becomes
// available and the rest locked: open, open, close turns into close, locked, locked.
void EngineUpgrade::ButtonClick_Reset() {
    DataManager* dm = dataManager.Get();
    if (!dm || !isInit || leaving_) return;
    for (const auto& [towerName, chain] : dm->Dictionary_UpgradeTower) {
        // The states hold every upgrade of the tree, in its order, since the check at the start.
        auto& states = dm->Dictionary_UpgradeStatus[towerName];
        bool first = true;
        for (const auto& [upgradeName, upgrade] : chain.Dictionary_UpgradeData) {
            states[upgradeName] = first ? UpgradeTreeCheck::CLOSE : UpgradeTreeCheck::LOCKED;
            first = false;
        }
    }
    // No upgrade is open any more, so nothing is spent and all earned stars are free again.
    stars = GetStarsEarned();
    Log::Info("upgrade scene: reset; " + std::to_string(stars) + " stars to spend");
    UpdateUI();
    SaveStates();
}

void EngineUpgrade::ButtonClick_Back() {
    // Needs only a started scene, not isInit. The flag set below is not cleared again here, so a
    // second click or Escape cannot start another fade.
    if (leaving_ || !isStarted()) return;
    leaving_ = true;
    FadeToScene(SceneNames::LEVEL_MAP);
}

// Catches the exception so that a failed save does not end Init or break a click. The states in
// memory stay changed, and the next successful save stores them.
void EngineUpgrade::SaveStates() {
    DataManager* dm = dataManager.Get();
    if (!dm) return;
    try {
        dm->SaveUserDataUpgradeStatus();
    } catch (const std::exception& error) {
        Log::Error(std::string("upgrade scene: the upgrade states could not be stored: ") + error.what());
    }
}

void EngineUpgrade::ClearSelection() {
    TowerSelected.clear();
    UpgradeSelected.clear();
}

void EngineUpgrade::ShowBuy(bool on) {
    if (GameObject* buy = btnBuy.Get()) buy->SetActive(on);
}

void EngineUpgrade::ShowInfo(const std::string& text) {
    if (Text* t = labelInfo.Get()) t->text = text;
}

void EngineUpgrade::Update() {
    // Reacts to the release of the key and takes the same path as the back button, with the same
    // guards.
    if (Input::GetKeyUp(KeyCode::Escape)) ButtonClick_Back();
}

void EngineUpgrade::DumpState(nlohmann::json& fields) const {
    FrontEndScene::DumpState(fields);
    fields["isInit"] = isInit;
    fields["stars"] = stars;
    fields["starsEarned"] = GetStarsEarned();
    fields["starsSpent"] = GetAmountBoughtStar();
    fields["TowerSelected"] = TowerSelected;
    fields["UpgradeSelected"] = UpgradeSelected;
    const GameObject* buy = btnBuy.Get();
    fields["btnBuyShown"] = buy && buy->activeInHierarchy();
    fields["labelStars"] = labelStars.Get() ? labelStars.Get()->text : "";
    fields["labelInfo"] = labelInfo.Get() ? labelInfo.Get()->text : "";
    // Per kind and upgrade what the player sees: the state, the icon and the price caption.
    nlohmann::json chains = nlohmann::json::object();
    // A plain nlohmann::json object sorts its keys, so the dump lists towers and upgrades by name
    // and not in the order of the chain.
    for (const auto& [towerName, buttons] : Dictionary_UpgradeObject)
        for (const auto& [upgradeName, ref] : buttons) {
            const ButtonData* button = ref.Get();
            nlohmann::json entry = nlohmann::json::object();
            const std::string* status = Status(towerName, upgradeName);
            entry["status"] = status ? *status : "";
            // Checked through the whole hierarchy, so a button that is active itself but sits
            // under a hidden parent counts as not shown.
            entry["shown"] = button && button->gameObject()->activeInHierarchy();
            const UiImage* image = button ? button->imgButton.Get() : nullptr;
            entry["icon"] = image ? image->sprite.name : "";
            const Text* price = button ? button->Label1.Get() : nullptr;
            entry["price"] = price ? price->text : "";
            chains[towerName][upgradeName] = entry;
        }
    fields["chains"] = chains;
}
