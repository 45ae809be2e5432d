// The strike manager: templates, owned strikes and strike buttons.
#include "strikes/EngineStrike.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/ButtonData.h"
#include "core/ButtonSendMessage.h"
#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "strikes/StrikeBase.h"
#include "strikes/StrikeDataCheck.h"
#include "strikes/StrikeManager.h"

namespace {

// The active scene's name is tried first and the saved CurrentLevelName second. Returns null when
// neither has a row, and callers must allow for that.
const LevelData* RunningLevel(const DataManager& dm) {
    const std::string scene = SceneManager::ActiveSceneName();
    if (const LevelData* level = dm.Dictionary_LevelData.Find(scene)) return level;
    return dm.Dictionary_LevelData.Find(dm.UserData.CurrentLevelName);
}

void ClearLabel(const Ref<Text>& label) {
    if (Text* text = label.Get()) text->text.clear();
}

}  // namespace

EngineStrike* EngineStrike::Current() {
    // The registry entry is cast down to this class, so the result is also null when the
    // registered manager is of another type.
    return dynamic_cast<EngineStrike*>(Managers::engineStrike.Get());
}

void EngineStrike::BindToRegistry() {
    Managers::engineStrike = this;
}

void EngineStrike::Startup() {
    status_ = ManagerStatus::Initializing;
    // Each name is stored as both key and value, so a kind's template carries the kind's own name.
    // The first entry wins when a name is listed twice.
    for (const std::string& name : StrikeTemplate)
        if (!Dictionary_StrikeTemplate.TryAdd(name, name))
            Log::Error("strike manager: strike template \"" + name + "\" is listed twice; the second is left out");
    for (const auto& [kind, name] : ClickBonusStrikeTemplate)
        if (!Dictionary_ClickBonusStrikeTemplate.TryAdd(kind, name))
            Log::Error("strike manager: kind \"" + kind + "\" has two pick-up templates; the second is left out");

    // The table is emptied and filled from the data manager, then bad rows are removed from this
    // copy. A kind dropped here can no longer be created, because CreateStrike looks it up first.
    Dictionary_StrikeData.clear();
    DataManager* dm = Managers::dataManager.Get();
    const LevelData* level = nullptr;
    if (dm) {
        dm->CopyDictionaryStrikeData(Dictionary_StrikeData);
        StrikeDataCheck::RemoveBadRows(Dictionary_StrikeData, &dm->Dictionary_StrikeData);
        // Without a data manager the level stays null, and the loop below then locks each strike
        // button.
        level = RunningLevel(*dm);
    }

    for (const Ref<GameObject>& ref : ButtonStrikeObjects) {
        GameObject* object = ref.Get();
        if (!object) continue;
        StrikeButtonItem item;
        // The scene object's name is the kind and becomes the key under which the button is found
        // later, so renaming the object breaks the link to its template, data and manager.
        item.StrikeName = object->name();
        item.btnData = object->GetComponent<ButtonData>();
        item.buttonMsg = object->GetComponent<ButtonSendMessage>();
        if (ButtonData* button = item.btnData.Get()) {
            const bool offered = level && std::find(level->AvailableStrike.begin(), level->AvailableStrike.end(),
                                                    object->name()) != level->AvailableStrike.end();
            // An offered kind starts with blank labels and a disabled button because nothing is
            // owned yet; UpdateUI enables it when the first strike arrives. A kind the level does
            // not offer is locked instead.
            if (offered) {
                ClearLabel(button->Label1);
                ClearLabel(button->Label2);
                button->DisableButton();
            } else {
                button->LockButton();
            }
        }
        if (!Dictionary_StrikeButtonList.TryAdd(object->name(), item))
            Log::Error("strike manager: two strike buttons of kind \"" + object->name() + "\"; the second is left out");
    }

    // Set while the lists are being built, so that AddStrikeToList and DeleteStrikeBase hold back
    // until Startup has finished.
    bListStrikeLock = true;
    for (const Ref<GameObject>& ref : StrikeManagerObjects) {
        GameObject* object = ref.Get();
        if (!object) continue;
        // The first object of a name wins. The second is skipped before it reaches the list
        // creation below.
        if (!Dictionary_StrikeManagerList.TryAdd(object->name(), object->GetComponent<StrikeManager>())) {
            Log::Error("strike manager: two kind managers of \"" + object->name() + "\"; the second is left out");
            continue;
        }
        // Creates the empty list for the kind. Owned() returning null therefore means that the
        // kind has no manager object, while a kind with nothing owned has an empty list.
        Dictionary_StrikeCreatedList.TryAdd(object->name(), std::make_shared<OwnedList>());
    }
    status_ = ManagerStatus::Started;
    bListStrikeLock = false;
}

// ---- owned lists ----

EngineStrike::OwnedList* EngineStrike::Owned(const std::string& strikeName) {
    // Find gives a pointer to the shared pointer, hence the second step to reach the list. The
    // caller gets a borrowed pointer and must not delete it.
    std::shared_ptr<OwnedList>* list = Dictionary_StrikeCreatedList.Find(strikeName);
    return list ? list->get() : nullptr;
}

const EngineStrike::OwnedList* EngineStrike::Owned(const std::string& strikeName) const {
    const std::shared_ptr<OwnedList>* list = Dictionary_StrikeCreatedList.Find(strikeName);
    return list ? list->get() : nullptr;
}

int EngineStrike::OwnedCount(const std::string& strikeName) const {
    const OwnedList* list = Owned(strikeName);
    if (!list) return 0;
    // Counts live references, so the result can be lower than the list's size until Prune has run.
    return static_cast<int>(std::count_if(list->begin(), list->end(), [](const Ref<StrikeBase>& s) { return s.Get(); }));
}

StrikeBase* EngineStrike::FirstOwned(const std::string& strikeName) const {
    // New strikes are appended at the back, so the first live reference is the oldest one.
    if (const OwnedList* list = Owned(strikeName))
        for (const Ref<StrikeBase>& ref : *list)
            if (StrikeBase* strike = ref.Get()) return strike;
    return nullptr;
}

void EngineStrike::Prune(OwnedList& list) {
    // remove_if keeps the survivors in their order, which preserves the oldest-first rule that
    // FirstOwned depends on.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<StrikeBase>& s) { return !s.Get(); }), list.end());
}

// ---- making and using strikes ----

StrikeBase* EngineStrike::CreateStrike(const std::string& strikeName) {
    // Values and template are both checked before anything is instantiated, so a refused kind
    // leaves no object behind.
    if (!Dictionary_StrikeData.Contains(strikeName)) return nullptr;
    const std::string* templateName = Dictionary_StrikeTemplate.Find(strikeName);
    if (!templateName || !Templates::Exists(*templateName)) return nullptr;
    GameObject* object = Templates::Instantiate(*templateName, Vec2{}, 0);
    StrikeBase* strike = object ? object->GetComponent<StrikeBase>() : nullptr;
    // The template was instantiated but has no strike component, so the new object is destroyed
    // again before null is returned.
    if (!strike) {
        Log::Error("strike manager: template \"" + *templateName + "\" carries no strike");
        if (object) GameObject::Destroy(object);
        return nullptr;
    }
    // The name must be set before the routine starts, because AddStrikeToList reads it to find the
    // list.
    strike->StrikeName = strikeName;
    // A kind without a button still gets its strike back, but it is not added to an owned list.
    // With a button the adding is a routine that may have to wait for the lock, so a caller should
    // not count on the strike being in the list on return.
    if (const StrikeButtonItem* item = Dictionary_StrikeButtonList.Find(strikeName)) {
        strike->btnData = item->btnData;
        StartRoutine(AddStrikeToList(strike));
    }
    return strike;
}

void EngineStrike::CreateStrikeBonus(const std::string& strikeBonusName, Vec2 strikePosition) {
    if (!Dictionary_StrikeData.Contains(strikeBonusName)) return;
    const std::string* templateName = Dictionary_ClickBonusStrikeTemplate.Find(strikeBonusName);
    if (!templateName || !Templates::Exists(*templateName)) {
        Log::Warning("strike manager: kind \"" + strikeBonusName + "\" has no pick-up template; no pick-up is left");
        return;
    }
    // The pick-up takes the kind as its object name, which may differ from its template's name.
    if (GameObject* bonus = Templates::Instantiate(*templateName, strikePosition, 0)) bonus->SetName(strikeBonusName);
}

Routine EngineStrike::AddStrikeToList(Ref<StrikeBase> strikeBase) {
    while (bListStrikeLock) co_await Wait::FixedStep();
    // Looked up after the wait, since the strike may have been destroyed while the lock was held.
    StrikeBase* strike = strikeBase.Get();
    if (!strike) co_return;
    const std::string kind = strike->StrikeName;
    // There is no wait between setting and clearing the lock, so every path that sets it here also
    // releases it.
    bListStrikeLock = true;
    if (OwnedList* list = Owned(kind)) {
        Prune(*list);
        list->push_back(strikeBase);
    }
    bListStrikeLock = false;
    UpdateUI(kind);
    // The button is pointed at the oldest strike, so adding a second one leaves the target on the
    // first.
    InitButtonStrike(kind);
}

Routine EngineStrike::DeleteStrikeBase(Ref<StrikeBase> strikeBase) {
    StrikeBase* strike = strikeBase.Get();
    if (!strike) co_return;
    // Copied before the wait, so the list and button of the kind can still be brought up to date
    // if the strike is destroyed meanwhile.
    const std::string kind = strike->StrikeName;
    if (!Owned(kind)) {
        UpdateUI(kind);
        co_return;
    }
    while (bListStrikeLock) co_await Wait::FixedStep();
    bListStrikeLock = true;
    if (OwnedList* list = Owned(kind)) {
        auto it = std::find_if(list->begin(), list->end(), [&](const Ref<StrikeBase>& s) { return s == strikeBase; });
        // A strike that is not in the list is no error; the routine still prunes and refreshes the
        // button.
        if (it != list->end()) list->erase(it);
        Prune(*list);
    }
    bListStrikeLock = false;
    // The button is enabled first and UpdateUI, called last, settles the final state. With one
    // strike of two left it stays enabled and shows "1"; with none left UpdateUI disables it.
    if (StrikeBase* s = strikeBase.Get())
        if (ButtonData* button = s->btnData.Get()) button->EnableButton();
    InitButtonStrike(kind);
    UpdateUI(kind);
}

void EngineStrike::InitButtonStrike(const std::string& strikeName) {
    const StrikeButtonItem* item = Dictionary_StrikeButtonList.Find(strikeName);
    if (!item || !Owned(strikeName)) return;
    StrikeBase* first = FirstOwned(strikeName);
    // With no live strike the relay keeps the Target it had; disabling the button is left to
    // UpdateUI.
    if (!first) return;
    if (ButtonSendMessage* relay = item->buttonMsg.Get()) relay->Target = first;
}

void EngineStrike::UpdateUI(const std::string& strikeName) {
    const StrikeButtonItem* item = Dictionary_StrikeButtonList.Find(strikeName);
    if (!item) return;
    ButtonData* button = item->btnData.Get();
    if (!button) return;
    if (!Owned(strikeName)) {
        Log::Warning("strike manager: strike button \"" + strikeName + "\" has no kind manager; its label stays");
        return;
    }
    const int n = OwnedCount(strikeName);
    Button* control = button->btn.Get();
    // A missing control counts as not interactable. The state is compared first so that
    // EnableButton and DisableButton are called on a change and not on each refresh of an existing
    // control.
    const bool interactable = control && control->IsInteractable();
    if (n > 0) {
        if (Text* label = button->Label1.Get()) label->text = std::to_string(n);
        // Label2 is blanked when the count is exactly one; other counts leave its text as it is.
        if (n == 1) ClearLabel(button->Label2);
        if (!interactable) button->EnableButton();
    } else {
        ClearLabel(button->Label1);
        if (interactable) button->DisableButton();
    }
}

// ---- the level's save, replay and enemies ----

std::vector<StrikeSaveRecord> EngineStrike::GetStrikes() const {
    std::vector<StrikeSaveRecord> records;
    // Walks the managers and not the lists, so a kind with nothing owned still gets a record that
    // carries its reload time.
    for (const auto& [kind, manager] : Dictionary_StrikeManagerList) {
        StrikeSaveRecord record;
        record.name = kind;
        // When the manager object is gone the field stays unset, which RestoreStrike reads as
        // "leave the time alone".
        if (const StrikeManager* m = manager.Get()) record.ReloadTimeLeft = m->ReloadTimeLeft;
        if (const OwnedList* list = Owned(kind))
            for (const Ref<StrikeBase>& ref : *list)
                if (const StrikeBase* s = ref.Get()) record.items.push_back({s->UpgradeLevel, s->FireReloadTimeLeft});
        records.push_back(std::move(record));
    }
    return records;
}

bool EngineStrike::RestoreStrike(const StrikeSaveRecord& record) {
    const Ref<StrikeManager>* manager = Dictionary_StrikeManagerList.Find(record.name);
    if (!manager) return false;
    if (StrikeManager* m = manager->Get(); m && record.ReloadTimeLeft) m->ReloadTimeLeft = *record.ReloadTimeLeft;
    // CreateStrike gives back a strike with its starting values, and the saved level and reload
    // time are then written over them. Items are restored in saved order, which keeps the oldest
    // first.
    for (const StrikeSaveRecord::Item& item : record.items)
        if (StrikeBase* strike = CreateStrike(record.name)) {
            strike->UpgradeLevel = item.UpgradeLevel;
            strike->FireReloadTimeLeft = item.FireReloadTimeLeft;
        }
    // Called even for a record without items, so the label and button match the list in that case
    // too.
    UpdateUI(record.name);
    return true;
}

void EngineStrike::ReplayAirStrike(const std::string& kind, const std::vector<Vec2>& points) {
    if (points.empty()) return;
    StrikeBase* strike = FirstOwned(kind);
    if (!strike) return;
    // The removal is started before the launch so that a later replay entry picks the next strike.
    // It takes the strike off the list without destroying it, which leaves the object free to
    // launch.
    StartRoutine(DeleteStrikeBase(strike));
    // The charge must come before Launching, because the launch works from the current values.
    strike->UpgradeStrike(static_cast<float>(strike->UpgradeLevel));
    if (points.size() >= 2) strike->Launching(points[0], points[1]);
    else strike->Launching(points[0]);
}

void EngineStrike::DropStrikeBonus(const std::string& strikeName, Vec2 point, bool isReplay) {
    // Counted for both paths, and before creation, so the number rises even when the kind has no
    // template or values.
    WeaponBonusCount += 1;
    if (isReplay) CreateStrike(strikeName);
    else CreateStrikeBonus(strikeName, point);
}

void EngineStrike::DumpState(nlohmann::json& fields) const {
    fields["status"] = static_cast<int>(status_);
    fields["WeaponBonusCount"] = WeaponBonusCount;
    nlohmann::json owned = nlohmann::json::object();
    for (const auto& [kind, list] : Dictionary_StrikeCreatedList) {
        nlohmann::json strikes = nlohmann::json::array();
        // The list pointer is used unchecked, since Startup stores a real list for each key it
        // adds.
        for (const Ref<StrikeBase>& ref : *list)
            if (const StrikeBase* s = ref.Get())
                strikes.push_back({{"UpgradeLevel", s->UpgradeLevel}, {"FireReloadTimeLeft", s->FireReloadTimeLeft},
                                   {"FireReloadTimeTotal", s->FireReloadTimeTotal}});
        owned[kind] = strikes;
    }
    fields["Dictionary_StrikeCreatedList"] = owned;
    nlohmann::json kinds = nlohmann::json::array();
    for (const auto& [kind, data] : Dictionary_StrikeData) kinds.push_back(kind);
    fields["Dictionary_StrikeData"] = kinds;
}
