// The tower manager's panel: selecting a tower, the right panel with its values and controls
// (target modes, target priorities, upgrade, hell fire, automatic hell fire, sale), the keys,
// the shake gesture, group hell fire and the spacing of the voices.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"

namespace {

// Without a data manager the key itself is shown, so a label is not left blank.
std::string LangText(const std::string& key) {
    DataManager* dm = Managers::dataManager.Get();
    return dm ? dm->GetText(key) : key;
}

bool RightToLeft() {
    DataManager* dm = Managers::dataManager.Get();
    return dm && dm->isConvertLanguageText;
}

bool GameLogOn() {
    DataManager* dm = Managers::dataManager.Get();
    return dm && dm->UserData.GameLog;
}

// Unscaled time keeps the voice spacing independent of the game's speed.
float UnscaledNow() {
    return static_cast<float>(Time::unscaledTime());
}

// Whether a voice may play again: never played (0) or longer ago than the spacing.
bool VoiceSpaced(float last, float spacing) {
    return last == 0 || UnscaledNow() - last > spacing;
}

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

void SetInteractable(const Ref<Button>& button, bool on) {
    if (Button* b = button.Get()) b->SetInteractable(on);
}

// Every registered tower, collected first: a tower's hell fire may change the registry.
std::vector<Tower*> RegisteredTowers(const OrderedMap<std::string, IUnitBase*>& registry) {
    // Null units and units that are not towers are left out, so callers need no check of their
    // own.
    std::vector<Tower*> towers;
    for (const auto& [name, unit] : registry)
        if (Tower* t = unit ? unit->_Tower() : nullptr) towers.push_back(t);
    return towers;
}

// The test for group and shake fire. It asks for a current target, which the panel's own button
// does not.
bool ReadyForHellFire(Tower& t) {
    return t.CheckCurrentTarget() && t.StatusHellFire == HELLFIRE_STATUS::AVAILABLE && !t.isStartHellFire &&
           t.status() == UnitStatus::Working;
}

// One value line of the panel: the text and the value with two decimals, or empty without it.
std::string ValueLine(const Tower& tower, const char* textKey, const char* valueName) {
    const float* value = tower.Dictionary_CurrentValue.Find(valueName);
    if (!value) return {};
    const std::string number = ToStringInvariant(*value, "F2");
    const std::string text = LangText(textKey);
    // A value of 3.5 under the text "Range" gives "Range 3.50", or "3.50 Range" for right-to-left
    // text. The line break is part of the result, so an absent value leaves no blank line in the
    // panel.
    return RightToLeft() ? FormatInvariant("{0} {1}\n", number, text) : FormatInvariant("{0} {1}\n", text, number);
}

}  // namespace

// Selects a tower, or clears the selection when the unit is null or no tower. Nothing changes
// after game over or while the options are open.
void EngineTower::TowerButtonClickHandler(IUnitBase* towerItem) {
    EngineLevel* level = Managers::engineLevel.Get();
    if (level && (level->isGameOver || level->isOptions)) return;
    Tower* tower = towerItem ? towerItem->_Tower() : nullptr;
    Tower* old = selectedTower.Get();
    if (old && old != tower) {
        // The old tower's base radius is left on during a pause, as in OnMapPress.
        if (!(level && level->isPause)) old->HideBaseRadius();
        old->HideRadius();
        selectedTower = nullptr;
    }
    // Set before ShowTowerInfo, which reads the tower from selectedTower and not from an argument.
    selectedTower = tower;
    if (!tower) return;
    ShowTowerInfo();
    tower->ShowBaseRadius();
    tower->ShowRadius();
    if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playSound(audio->SOUND_BUTTON_TOWER_SELECTED);
}

void EngineTower::rightPanelShow() {
    EngineLevel* level = Managers::engineLevel.Get();
    if (!level) return;
    DataManager* dm = Managers::dataManager.Get();
    // With canvas animation on, the animator's flag opens the panel; otherwise the object is
    // switched on directly. An animator without the parameter is left alone, and the object is not
    // switched on in its place.
    if (dm && dm->UserData.EnableCanvasAnimate) {
        if (level->hud.CanvasAC && level->hud.CanvasAC->HasParameter("isPanelRight")) level->hud.CanvasAC->SetBool("isPanelRight", true);
    } else if (GameObject* panel = level->hud.Panel_Right.Get()) {
        panel->SetActive(true);
    }
}

// Refills the whole panel from the selected tower and then opens it, so the handlers call it after
// they change something. During an action replay it does nothing, and the panel stays as it was.
void EngineTower::ShowTowerInfo() {
    EngineLevel* level = Managers::engineLevel.Get();
    if (level && level->isActionReplay) return;
    Tower* tower = selectedTower.Get();
    if (!tower) return;
    updateHellFireLabel();
    updateProgressBarUpgrade();
    // A tower being removed has had its two progress displays refreshed above, but its other
    // controls are left alone and the panel is not opened.
    if (tower->status() == UnitStatus::Remove) return;
    const UnitStatus status = tower->status();

    if (ButtonData* sale = button_Sale.Get()) {
        // The sale button is disabled just during an upgrade, while ButtonClick_Sale accepts only
        // a working tower.
        if (status == UnitStatus::Upgrade) sale->DisableButton();
        else sale->EnableButton();
    }
    SetText(labelSale, LangText("SELL") + " $" + std::to_string(tower->getPriceSale()));

    if (ButtonData* hellFire = button_HellFire.Get()) {
        if (tower->StatusHellFire == HELLFIRE_STATUS::AVAILABLE && status == UnitStatus::Working && !tower->isStartHellFire)
            hellFire->EnableButton();
        else
            hellFire->DisableButton();
    }

    const int price = tower->GetPriceUpgrade();
    // Without a level the money counts as 0, so an upgrade with a positive price is refused.
    const int money = level ? level->GetMoney() : 0;
    const bool lastStage = tower->UpgradeStage >= tower->MaximumUpgradeStage;
    // A burst keeps the values from before it and writes them back at its end: no upgrade then.
    const bool refused = money < price || lastStage || price < 1 || status != UnitStatus::Working ||
                         tower->StatusHellFire == HELLFIRE_STATUS::FIRE;
    if (ButtonData* upgrade = button_Upgrade.Get()) {
        if (refused) {
            upgrade->DisableButton();
            // A refused upgrade stays visible but disabled while a later stage exists: with a
            // price of 100 and money of 60 the player still sees it. At the last stage, or with a
            // price of 0, the button disappears.
            upgrade->gameObject()->SetActive(price != 0 && tower->UpgradeStage != tower->MaximumUpgradeStage);
        } else {
            upgrade->gameObject()->SetActive(true);
            upgrade->EnableButton();
        }
    }
    SetText(labelUpgrade, lastStage ? std::string() : LangText("UPGRADE") + " $" + std::to_string(price));

    // Set without notifying, so filling the panel does not run the toggle's change handler.
    if (Toggle* toggle = CheckBoxAutoHellFire.Get()) toggle->SetIsOnWithoutNotify(tower->AutoHellFire);

    const SEARCH_TARGET_TYPE mode = tower->typeSearchTarget;
    SetInteractable(button_Optimal, mode == SEARCH_TARGET_TYPE::OPTIMAL);
    SetInteractable(button_NearestTower, mode == SEARCH_TARGET_TYPE::NEAREST_TOWER);
    SetInteractable(button_NearestPath, mode == SEARCH_TARGET_TYPE::NEAREST_PATH);
    SetInteractable(button_Strong, mode == SEARCH_TARGET_TYPE::STRONG);
    SetInteractable(button_Weak, mode == SEARCH_TARGET_TYPE::WEAK);

    // Slots beyond the tower's own list are hidden: a list of three kinds in a row of five slots
    // hides the last two.
    for (size_t i = 0; i < BtnTargetPriorityList.size(); ++i) {
        ButtonData* slot = BtnTargetPriorityList[i].Get();
        if (!slot) continue;
        const bool shown = i < tower->SearchTargetTypeList.size();
        slot->gameObject()->SetActive(shown);
        if (!shown) continue;
        if (UiImage* image = slot->img.Get()) {
            // A kind without an icon leaves the slot blank.
            const std::string icon = TargetPriorityIcon(tower->SearchTargetTypeList[i]);
            image->sprite = icon;
            image->SetEnabled(!icon.empty());
        }
    }

    SetText(labelTowerName, LangText(tower->UnitName));
    const std::string reload = ValueLine(*tower, "FIRE_RELOAD", "FireReload");
    const std::string range = ValueLine(*tower, "FIRE_RANGE", "FireRadius");
    const std::string power = ValueLine(*tower, "POWER", "Power");
    // The panel shows power first, then range, then reload. Values the tower lacks are empty
    // strings and drop out here.
    std::string info = power + range + reload;
    if (!lastStage) {
        try {
            // The row asked for is the current stage, and the seconds lose their fraction: 7.9 is
            // shown as 7.
            const int seconds = static_cast<int>(tower->GetTowerUpgradeTime(tower->UpgradeStage));
            const std::string time = LangText("UPGRADE_TIME"), unit = LangText("SECONDS");
            info += RightToLeft() ? FormatInvariant("{0} {1} {2}", unit, seconds, time)
                                  : FormatInvariant("{0} {1} {2}", time, seconds, unit);
        } catch (const std::exception& e) {
            // A row without an upgrade time cannot be upgraded anyway: the line stays out.
            Log::Warning(std::string(e.what()) + "; the panel shows no upgrade time");
        }
    }
    SetText(labelTowerInfo, info);
    rightPanelShow();
}

void EngineTower::updateHellFireLabel() {
    Tower* tower = selectedTower.Get();
    if (!tower) return;
    // The fraction is cut, not rounded: 0.999 shows 99 %, so 100 % appears only once the value has
    // reached 1.
    const int n = static_cast<int>(tower->ReloadHellFireProgressBarValue * 100);
    const std::string text = LangText("HELLFIRE");
    SetText(labelActivate, RightToLeft() ? "% " + std::to_string(n) + " " + text : text + " " + std::to_string(n) + " %");
}

void EngineTower::updateProgressBarUpgrade() {
    Tower* tower = selectedTower.Get();
    Slider* bar = progressUpgrade.Get();
    if (!tower || !bar) return;
    // Written without notifying, since this runs every frame while a tower is selected.
    bar->SetValueWithoutNotify(tower->UpgradeProgressBarValue);
    // A progress value below 0 is shown as 0. The label is blank until stage 1, though the bar
    // itself still moves.
    const int n = std::max(0, static_cast<int>(tower->UpgradeProgressBarValue * 100));
    SetText(labelProgressUpgrade, tower->UpgradeStage >= 1 ? std::to_string(n) + "%" : std::string());
}

namespace {

// Sets the selected tower's target mode and logs it under its command name.
void SetTargetMode(EngineTower& manager, SEARCH_TARGET_TYPE mode, const char* command) {
    Tower* tower = manager.selectedTower.Get();
    if (!tower) return;
    // The mode is set before the panel is refilled, so the panel shows the new one. Resetting the
    // target then drops the one chosen under the old mode.
    tower->typeSearchTarget = mode;
    manager.ShowTowerInfo();
    tower->ResetTarget();
    EngineLevel* level = Managers::engineLevel.Get();
    // The command is logged only when the player's game log is on and the manager has started.
    if (level && GameLogOn() && manager.status() == ManagerStatus::Started)
        level->ToGameLog(command, tower->UnitName, tower->VirtualPosition);
}

}  // namespace

void EngineTower::ButtonClick_Optimal() {
    SetTargetMode(*this, SEARCH_TARGET_TYPE::OPTIMAL, "set optimal");
}

void EngineTower::ButtonClick_NearestTower() {
    SetTargetMode(*this, SEARCH_TARGET_TYPE::NEAREST_TOWER, "set nearesttower");
}

void EngineTower::ButtonClick_NearestPath() {
    SetTargetMode(*this, SEARCH_TARGET_TYPE::NEAREST_PATH, "set nearestpath");
}

void EngineTower::ButtonClick_Strong() {
    SetTargetMode(*this, SEARCH_TARGET_TYPE::STRONG, "set strong");
}

void EngineTower::ButtonClick_Weak() {
    SetTargetMode(*this, SEARCH_TARGET_TYPE::WEAK, "set weak");
}

// The cycle behind the Q key: optimal, nearest tower, nearest path, strong, weak, and back to
// optimal. A value outside the enumeration also leads to optimal.
SEARCH_TARGET_TYPE EngineTower::NextTargetMode(SEARCH_TARGET_TYPE mode) {
    switch (mode) {
        case SEARCH_TARGET_TYPE::OPTIMAL: return SEARCH_TARGET_TYPE::NEAREST_TOWER;
        case SEARCH_TARGET_TYPE::NEAREST_TOWER: return SEARCH_TARGET_TYPE::NEAREST_PATH;
        case SEARCH_TARGET_TYPE::NEAREST_PATH: return SEARCH_TARGET_TYPE::STRONG;
        case SEARCH_TARGET_TYPE::STRONG: return SEARCH_TARGET_TYPE::WEAK;
        case SEARCH_TARGET_TYPE::WEAK: return SEARCH_TARGET_TYPE::OPTIMAL;
    }
    return SEARCH_TARGET_TYPE::OPTIMAL;
}

// The tower itself advances the kind in the numbered slot. The panel is refilled afterwards to
// show the new icon, and the target found under the old order is reset.
void EngineTower::ButtonClick_TowerChangePriorityTargetType(int numberPriority) {
    Tower* tower = selectedTower.Get();
    if (!tower) return;
    tower->NextTargetTypePriority(numberPriority);
    ShowTowerInfo();
    tower->ResetTarget();
    EngineLevel* level = Managers::engineLevel.Get();
    if (level && GameLogOn() && status_ == ManagerStatus::Started)
        level->ToGameLog("set priority", tower->UnitName, numberPriority, tower->VirtualPosition);
}

void EngineTower::ButtonClick_Upgrade() {
    Tower* tower = selectedTower.Get();
    EngineLevel* level = Managers::engineLevel.Get();
    if (!tower || !level) return;
    // The panel's conditions are tested again, because money, status or stage may have changed
    // since the panel was last filled.
    if (tower->UpgradeStage >= tower->MaximumUpgradeStage || tower->status() != UnitStatus::Working) return;
    // The price of the stage being bought, taken before the stage changes.
    const int price = tower->GetPriceUpgrade();
    if (level->GetMoney() < price || tower->StatusHellFire == HELLFIRE_STATUS::FIRE) return;
    if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playVoice(audio->VOICE_UPDATE);
    // Paid with the price read above. Asking again after SetUpgradeTower could give the price of
    // another stage.
    level->AddMoney(-price);
    tower->SetUpgradeTower();
    if (GameLogOn() && status_ == ManagerStatus::Started) level->ToGameLog("upgrade", tower->UnitName, tower->VirtualPosition);
    rightPanelHide();
}

// Fires the selected tower's burst if it is charged and not already started. A target is not
// required here.
void EngineTower::ButtonClick_HellFire() {
    Tower* tower = selectedTower.Get();
    if (!tower || tower->StatusHellFire != HELLFIRE_STATUS::AVAILABLE || tower->isStartHellFire) return;
    if (EngineLevel* level = Managers::engineLevel.Get(); level && status_ == ManagerStatus::Started)
        level->ToGameLog("hellfire", tower->UnitName, tower->VirtualPosition);
    tower->TowerHellFire();
    if (VoiceSpaced(lastTimeVOICE_HELLFIRE, MinVOICE_HELLFIRE))
        if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playVoice(audio->VOICE_HELLFIRE);
    // The time moves even when the voice stayed silent, so quick presses prolong the silence. With
    // a spacing of 5, presses at 10, 13 and 16 seconds speak once, at 10.
    lastTimeVOICE_HELLFIRE = UnscaledNow();
    rightPanelHide();
}

void EngineTower::ButtonClick_Sale() {
    Tower* tower = selectedTower.Get();
    // A tower under construction, upgrading or already being removed cannot be sold.
    if (!tower || tower->status() != UnitStatus::Working) return;
    if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playVoice(audio->VOICE_SALE);
    tower->sellTower();
    EngineLevel* level = Managers::engineLevel.Get();
    // The log still reads the tower's name and position here, so sellTower must leave the object
    // alive until the handler ends.
    if (level && GameLogOn() && status_ == ManagerStatus::Started)
        level->ToGameLog("sale", tower->UnitName, tower->VirtualPosition);
    rightPanelHide();
}

// Copies the toggle to the tower; ShowTowerInfo copies the other way when the panel is filled.
void EngineTower::ButtonClick_CheckBoxAutoHellFire() {
    Tower* tower = selectedTower.Get();
    Toggle* toggle = CheckBoxAutoHellFire.Get();
    if (tower && toggle) tower->AutoHellFire = toggle->isOn();
}

// Fires every ready tower of one kind, matched by UnitName, and plays at most one voice for the
// whole group.
void EngineTower::GlobalHellFire(const std::string& towerName) {
    bool fired = false;
    for (Tower* t : RegisteredTowers(Dictionary_RuntimeTower))
        if (t->UnitName == towerName && ReadyForHellFire(*t)) {
            t->TowerHellFire();
            fired = true;
        }
    // The group's voice keeps the panel's spacing but does not move it.
    if (fired && VoiceSpaced(lastTimeVOICE_HELLFIRE, MinVOICE_HELLFIRE))
        if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playVoice(audio->VOICE_HELLFIRE);
}

void EngineTower::TowerUpgradeCompleteHandler(IUnitBase* towerItem) {
    if (!towerItem) return;
    if (VoiceSpaced(lastTimeVOICE_UPDATE, MinVOICE_UPDATE)) {
        Tower* tower = towerItem->_Tower();
        // A finished tower at stage 0 or below has just been built; a higher stage means an
        // upgrade has ended.
        if (EngineAudio* audio = Managers::engineAudio.Get())
            audio->playVoice(tower && tower->UpgradeStage <= 0 ? audio->VOICE_CONSTRUCTION_COMPLETE
                                                               : audio->VOICE_UPDATE_COMPLETE);
    }
    // Moved even when no voice played, so a steady run of completions closer together than the
    // spacing speaks only at its start.
    lastTimeVOICE_UPDATE = UnscaledNow();
    Tower* selected = selectedTower.Get();
    // Refills the panel for the selected tower, matched by its unique name. ShowTowerInfo also
    // opens the panel if it was closed.
    if (selected && selected->UniqueName() == towerItem->UniqueName()) ShowTowerInfo();
}

void EngineTower::TowerHellFireStatusHandler(IUnitBase* towerItem) {
    Tower* selected = selectedTower.Get();
    // Refreshes only an open panel, since ShowTowerInfo would otherwise open it again whenever a
    // burst changes state.
    if (selected && towerItem && towerItem->_Tower() == selected && rightPanelIsEnable()) ShowTowerInfo();
}

void EngineTower::ShakeStep(Vec3 deviceAcceleration, float unscaledDeltaTime) {
    acceleration = deviceAcceleration;
    // A low-pass filter follows the slow part of the reading, such as gravity, and the rest is the
    // shake. With a factor of 0.1, a filter at 0 and a reading of 1 on one axis, the filter moves
    // to 0.1 and the shake is 0.9, or 0.81 squared. The clamp keeps the filter from overshooting
    // the reading.
    lowPassValue += (deviceAcceleration - lowPassValue) * std::clamp(lowPassFilterFactor, 0.0f, 1.0f);
    deltaAcceleration = deviceAcceleration - lowPassValue;
    if (deltaAcceleration.SqrLength() >= shakeDetectionThreshold && startSnake <= 0) {
        // Blocks another shake for 3 unscaled seconds, so one long shake fires the towers once. It
        // is set even when no tower was ready.
        startSnake = 3;
        for (Tower* t : RegisteredTowers(Dictionary_RuntimeTower))
            if (ReadyForHellFire(*t)) t->TowerHellFire();
    }
    startSnake -= unscaledDeltaTime;
}

void EngineTower::Update() {
    if (status_ != ManagerStatus::Started) return;
    EngineLevel* level = Managers::engineLevel.Get();
    // Shaking is ignored during a pause, and the filter stands still with it.
    if (EnableShake && !(level && level->isPause)) ShakeStep(Input::acceleration(), Time::unscaledDeltaTime());

    if (selectedTower) {
        updateHellFireLabel();
        updateProgressBarUpgrade();
        // The key goes through the same handlers as the buttons, so the panel, the target reset
        // and the log behave alike. The selection is tested again for each key because an earlier
        // handler may have cleared it.
        if (Input::GetKeyUp(KeyCode::Q) && selectedTower) {
            switch (NextTargetMode(selectedTower->typeSearchTarget)) {
                case SEARCH_TARGET_TYPE::OPTIMAL: ButtonClick_Optimal(); break;
                case SEARCH_TARGET_TYPE::NEAREST_TOWER: ButtonClick_NearestTower(); break;
                case SEARCH_TARGET_TYPE::NEAREST_PATH: ButtonClick_NearestPath(); break;
                case SEARCH_TARGET_TYPE::STRONG: ButtonClick_Strong(); break;
                case SEARCH_TARGET_TYPE::WEAK: ButtonClick_Weak(); break;
            }
        }
        // The upgrade, hell fire and sale keys work only while their button does; a missing button
        // blocks its key.
        auto interactable = [](const Ref<ButtonData>& data) {
            const ButtonData* d = data.Get();
            return d && d->btn && d->btn->interactable();
        };
        if (Input::GetKeyUp(KeyCode::E) && selectedTower && interactable(button_Upgrade)) ButtonClick_Upgrade();
        if (Input::GetKeyUp(KeyCode::F) && selectedTower && interactable(button_HellFire)) ButtonClick_HellFire();
        if (Input::GetKeyUp(KeyCode::Backspace) && selectedTower && interactable(button_Sale)) ButtonClick_Sale();
    }

    // The number keys buy the kinds of the tower bar in its order.
    static const KeyCode rowKeys[8] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4,
                                       KeyCode::Alpha5, KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8};
    static const KeyCode padKeys[8] = {KeyCode::Keypad1, KeyCode::Keypad2, KeyCode::Keypad3, KeyCode::Keypad4,
                                       KeyCode::Keypad5, KeyCode::Keypad6, KeyCode::Keypad7, KeyCode::Keypad8};
    // The position in this list is the key's number less one: key 3 buys "TOWER_LAZER". Reordering
    // it changes the keys.
    static const char* const kinds[8] = {"TOWER_MACHINE_GUN",     "TOWER_NITROGEN",  "TOWER_LAZER",
                                         "TOWER_ROCKET_LAUNCHER", "TOWER_LIGHTNING", "TOWER_FLAMETHROWER",
                                         "TOWER_HOWITZER",        "TOWER_TORNADO"};
    for (int i = 0; i < 8; ++i) {
        // GetKey reports a held key, so this passes on every frame the key is down. A kind whose
        // isButtonPress is set, or which has no data, is skipped.
        if (!Input::GetKey(rowKeys[i]) && !Input::GetKey(padKeys[i])) continue;
        const TowerData* data = Dictionary_TowerData.Find(kinds[i]);
        if (data && !data->isButtonPress) ButtonClick_TOWER_BUY(kinds[i]);
    }
}
