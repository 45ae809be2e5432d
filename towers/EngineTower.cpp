/*
 * Prepares the level's tower kinds, ties each to its template and buy button, and keeps the
 * registry of placed units. Startup builds the tables first, then locks buttons, and only then
 * lets the money decide which of the others are enabled. Later money changes repeat that last step
 * and refresh an open panel. New units enter through TowerCreateHandler, which names, registers
 * and charges them, and leave through TowerRemoveHandler. The selected tower is shared state: the
 * panel, the radius circles and the buying drag all depend on it.
 */
#include "towers/EngineTower.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "core/TowerDataCheck.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "level/EngineLevel.h"
#include "towers/Tower.h"

// One object fills two entries: the concrete manager, and the ILevelTowers interface through which
// the level engine reaches it.
void EngineTower::BindToRegistry() {
    Managers::engineTower = this;
    Managers::levelTowers = this;
}

namespace {

// The level the tower bar is for: the running level scene when the player's records know it
// (scenes are named by their level), else the level the player chose.
std::string RunningLevelName(const DataManager& dm) {
    std::string scene = SceneManager::ActiveSceneName();
    if (dm.Dictionary_LevelData.Contains(scene)) return scene;
    // This name is not checked against the records, so the caller must still expect a failed
    // lookup.
    return dm.UserData.CurrentLevelName;
}

// Chooses between the two ways the right panel is switched: an animator flag when true, the panel
// object's active state when false. Without a data manager it is false.
bool CanvasAnimates() {
    DataManager* dm = Managers::dataManager.Get();
    return dm && dm->UserData.EnableCanvasAnimate;
}

}  // namespace

// The order matters: kinds are copied and filtered before buttons are bound to them, the language
// table is taken before InitLang reads it, and buttons are locked before InitButtonTowers applies
// the money.
void EngineTower::Startup() {
    status_ = ManagerStatus::Initializing;
    DataManager* dm = Managers::dataManager.Get();

    Dictionary_TowerTemplate.clear();
    for (const std::string& name : TOWER_TEMPLATE) {
        if (!Templates::Exists(name)) {
            Log::Error("tower manager: tower template \"" + name + "\" does not exist; that kind cannot be bought");
            continue;
        }
        if (!Dictionary_TowerTemplate.TryAdd(name, name))
            Log::Warning("tower manager: tower template \"" + name + "\" is listed twice; the first is used");
    }

    Dictionary_TowerData.clear();
    if (dm) {
        try {
            dm->CopyDictionaryTowerData(Dictionary_TowerData);
        } catch (const std::exception& e) {
            Log::Error(std::string(e.what()) + "; the tower kinds after it are not offered");
        }
    }
    // Filtering comes before the template and button steps, so a kind dropped here gets neither,
    // and its button is locked further down as one the table does not hold.
    TowerDataCheck::RemoveIncompleteKinds(Dictionary_TowerData);
    // Without a list of templates, a kind is made from the template of its own name.
    if (TOWER_TEMPLATE.empty())
        for (const auto& [kind, data] : Dictionary_TowerData)
            if (Templates::Exists(kind)) Dictionary_TowerTemplate.TryAdd(kind, kind);

    Dictionary_Lang = dm ? &dm->Dictionary_Languages : nullptr;
    InitLang();

    // Cleared before rightPanelHide runs below, so that call only switches the panel and touches
    // no tower.
    selectedTower = nullptr;
    _DictionarySpriteTargetPriority = {{SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR, spriteTargetIconAir},
                                       {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, spriteTargetIconGround},
                                       {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA, spriteTargetIconSea}};

    std::map<std::string, ButtonData*> buttons;
    // With two buttons of the same name, emplace keeps the first. An object without a ButtonData
    // is stored as null, which is why both loops below test the pointer.
    for (const Ref<GameObject>& object : ButtonTowerObjects)
        if (GameObject* o = object.Get()) buttons.emplace(o->name(), o->GetComponent<ButtonData>());
    const LevelData* levelData = nullptr;
    std::string levelName;
    if (dm) {
        levelName = RunningLevelName(*dm);
        levelData = dm->Dictionary_LevelData.Find(levelName);
        if (!levelData && !Dictionary_TowerData.empty())
            Log::Warning("tower manager: the player's records have no level \"" + levelName +
                         "\"; every tower kind is offered");
    }
    for (auto& [kind, data] : Dictionary_TowerData) {
        auto it = buttons.find(kind);
        data.btnData = it == buttons.end() ? nullptr : it->second;
        ButtonData* button = data.btnData.Get();
        if (!button) continue;
        if (Text* label = button->Label1.Get())
            if (const std::string* price = data.Dictionary_Data.Find("Price")) label->text = *price;
        // Without a level record every kind counts as offered; with one, only the kinds in its
        // AvailableTower list do.
        bool offered = !levelData || std::find(levelData->AvailableTower.begin(), levelData->AvailableTower.end(),
                                               kind) != levelData->AvailableTower.end();
        // A kind without a template cannot be made: its button stays locked like one the level
        // does not offer.
        bool buildable = Dictionary_TowerTemplate.Contains(kind);
        if (offered && !buildable)
            Log::Warning("tower manager: tower kind \"" + kind + "\" has no template; its buy button is locked");
        if (!offered || !buildable) button->LockButton();
    }
    // A button of a kind the table does not hold buys nothing: it is locked too.
    for (const auto& [name, button] : buttons)
        if (button && !Dictionary_TowerData.Contains(name)) button->LockButton();

    // Runs after the locking because it skips locked buttons; the other way round, a button could
    // be enabled first and locked afterwards.
    InitButtonTowers();
    rightPanelHide();

    if (dm && dm->is_iPhoneX) {
        if (RectTransform* rt = RT_Panel_Right.Get()) rt->sizeDelta = {300, rt->sizeDelta.y};
        if (RectTransform* rt = RT_Panel_Right_List.Get()) rt->anchoredPosition = {-173.6f, rt->anchoredPosition.y};
    }

    lowPassFilterFactor = dm && dm->UserData.Enable60FPS ? 1.0f / 60 : 1.0f / 30;
    shakeDetectionThreshold *= shakeDetectionThreshold;
    lowPassValue = Input::acceleration();

    status_ = ManagerStatus::Started;
    EnableShake = dm ? dm->UserData.EnableShake : true;
}

void EngineTower::InitLang() {
    // A missing table or key yields the key itself, so an untranslated caption shows as
    // TARGET_WEAK, for example, and not as a blank.
    auto text = [this](const char* key) {
        if (Dictionary_Lang)
            if (const std::string* value = Dictionary_Lang->Find(key)) return *value;
        return std::string(key);
    };
    const std::pair<Ref<Text>*, const char*> captions[] = {{&labelOptimal, "TARGET_OPTIMAL"},
                                                           {&labelNearestTower, "TARGET_NEAREST_TOWER"},
                                                           {&labelNearestPath, "TARGET_NEAREST_PATH"},
                                                           {&labelStrong, "TARGET_STRONG"},
                                                           {&labelWeak, "TARGET_WEAK"}};
    for (const auto& [label, key] : captions)
        if (Text* t = label->Get()) t->text = text(key);
    DataManager* dm = Managers::dataManager.Get();
    const bool shadows = dm && dm->UserData.FontShadow;
    for (Ref<Text>* label : {&labelOptimal, &labelNearestTower, &labelNearestPath, &labelStrong, &labelWeak, &labelSale,
                             &labelUpgrade, &labelActivate}) {
        Text* t = label->Get();
        if (!t) continue;
        std::vector<Shadow*> effects = t->gameObject()->GetComponents<Shadow>();
        // Only captions with exactly two Shadow components follow the option; one with a single
        // shadow, or three, keeps its state.
        if (effects.size() != 2) continue;
        for (Shadow* effect : effects) effect->SetEnabled(shadows);
    }
}

// Compares the level money with each kind's price. Equality is enough: at a price of 100, money of
// 100 enables the button and 99 disables it. Without a level the money counts as 0. A button
// without a price label is left alone.
void EngineTower::InitButtonTowers() {
    EngineLevel* level = Managers::engineLevel.Get();
    const int money = level ? level->GetMoney() : 0;
    for (auto& [kind, data] : Dictionary_TowerData) {
        ButtonData* button = data.btnData.Get();
        if (!button || button->isLock || !button->Label1) continue;
        if (money < data.Price) button->DisableButton();
        else button->EnableButton();
    }
}

void EngineTower::EventChangeMoney() {
    if (!Managers::engineAudio || !Managers::engineLevel) return;
    InitButtonTowers();
    // The upgrade button follows the money.
    if (selectedTower && rightPanelIsEnable()) ShowTowerInfo();
}

// Switches the panel off first, whatever is selected, and then decides about the selection. A
// tower in Upgrade or Initializing stays selected with its circles untouched, which keeps a tower
// being dragged for placement selected.
void EngineTower::rightPanelHide() {
    EngineLevel* level = Managers::engineLevel.Get();
    if (CanvasAnimates()) {
        if (level && level->hud.CanvasAC && level->hud.CanvasAC->HasParameter("isPanelRight"))
            level->hud.CanvasAC->SetBool("isPanelRight", false);
    } else if (level && level->hud.Panel_Right) {
        level->hud.Panel_Right->SetActive(false);
    }
    Tower* tower = selectedTower.Get();
    if (!tower || tower->status() == UnitStatus::Upgrade || tower->status() == UnitStatus::Initializing) return;
    // While the level is paused the base circle stays; the radius circle is hidden either way.
    if (!(level && level->isPause)) tower->HideBaseRadius();
    tower->HideRadius();
    selectedTower = nullptr;
}

// Reads the same switch that rightPanelHide writes, so both must choose by CanvasAnimates. A
// missing level, animator, parameter or panel counts as hidden.
bool EngineTower::rightPanelIsEnable() const {
    EngineLevel* level = Managers::engineLevel.Get();
    if (!level) return false;
    if (CanvasAnimates()) {
        const Animator* ac = level->hud.CanvasAC.Get();
        return ac && ac->HasParameter("isPanelRight") && ac->GetBool("isPanelRight");
    }
    return level->hud.Panel_Right && level->hud.Panel_Right->activeSelf();
}

std::string EngineTower::TargetPriorityIcon(SEARCH_TARGET_PRIMARY kind) const {
    auto it = _DictionarySpriteTargetPriority.find(kind);
    return it == _DictionarySpriteTargetPriority.end() ? std::string() : it->second;
}

// Handles bought, restored and non-tower units alike: all are named and registered, but only a
// tower that was not loaded from a save is charged and put under construction.
void EngineTower::TowerCreateHandler(IUnitBase* unitItem, bool isShowRadar) {
    if (!unitItem) return;
    // Towers, projectiles and enemies are all components: the unit's object is its component's.
    auto* component = dynamic_cast<Component*>(unitItem);
    GameObject* object = component ? component->gameObject() : nullptr;
    if (!object) return;
    // Raised before use: with the counter at 4, an object named Gun becomes Gun5. The unit and its
    // object must carry the same name, since removal looks the unit up by UniqueName.
    DataManager::NumberOfTower += 1;
    std::string uniqueName = object->name() + std::to_string(DataManager::NumberOfTower);
    unitItem->SetUniqueName(uniqueName);
    object->SetName(uniqueName);
    // Clears an entry that already has this name, so the registry ends up pointing at the new
    // unit.
    Dictionary_RuntimeTower.Remove(uniqueName);
    Dictionary_RuntimeTower.Add(uniqueName, unitItem);
    Tower* tower = unitItem->_Tower();
    // A unit that is not a tower ends here, registered but neither charged nor given circles.
    if (!tower) return;
    // A loaded tower skips the sound, the charge and the construction. For a new one the price is
    // cut to a whole number, so 120.9 takes 120.
    if (!tower->isLoadedGame) {
        if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playSound(audio->SOUND_PLACEMENT);
        if (EngineLevel* level = Managers::engineLevel.Get())
            level->AddMoney(-static_cast<int>(tower->CurrentValue("Price")));
        tower->InitAfter(UnitStatus::Working);
        tower->SetUpgradeTower();
    }
    if (isShowRadar) {
        tower->ShowBaseRadius();
        tower->ShowRadius();
    } else {
        tower->HideRadius();
        tower->HideBaseRadius();
    }
}

// Removes the entry only if it still holds this very unit; a newer unit registered under the same
// name stays. Calling it twice for one unit does no harm.
void EngineTower::TowerRemoveHandler(IUnitBase* unitItem) {
    if (!unitItem) return;
    IUnitBase** held = Dictionary_RuntimeTower.Find(unitItem->UniqueName());
    if (held && *held == unitItem) Dictionary_RuntimeTower.Remove(unitItem->UniqueName());
}

void EngineTower::DumpState(nlohmann::json& fields) const {
    fields["status"] = static_cast<int>(status_);
    nlohmann::json registry = nlohmann::json::array();
    for (const auto& [name, unit] : Dictionary_RuntimeTower) registry.push_back(name);
    fields["Dictionary_RuntimeTower"] = registry;
    Tower* selected = selectedTower.Get();
    // Written as null when nothing is selected, so the field is present either way.
    fields["selectedTower"] = selected ? nlohmann::json(selected->gameObject()->name()) : nlohmann::json();
    nlohmann::json kinds = nlohmann::json::object();
    for (const auto& [kind, data] : Dictionary_TowerData) {
        const ButtonData* button = data.btnData.Get();
        kinds[kind] = {{"Price", data.Price},
                       {"isButtonPress", data.isButtonPress},
                       {"button", !button             ? "none"
                                  : button->IsLockLook() ? "locked"
                                  : button->IsEnableLook() ? "enabled"
                                  : button->IsDisableLook() ? "disabled"
                                                            : "none"}};
    }
    fields["Dictionary_TowerData"] = kinds;
    fields["gridBytes"] = BitsGridByteArray.size();
}

// The registry holds plain pointers that do not own their units, so clearing it destroys none of
// them.
void EngineTower::OnDestroy() {
    Dictionary_RuntimeTower.clear();
}
