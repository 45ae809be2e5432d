#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/IStrikeManager.h"
#include "core/OrderedMap.h"
#include "core/RegistryEntry.h"
#include "core/StrikeData.h"
#include "core/StrikeSaveRecord.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "strikes/StrikeBase.h"

class ButtonData;
class ButtonSendMessage;
class GameObject;
class ScrollRect;
class StrikeManager;

// The level's strike manager: the strike kinds with their templates, pick-up templates, values
// and strike buttons; per kind the strikes the player owns and has not used yet, oldest first;
// each strike button pointed at its kind's oldest owned strike, its count label and enabled
// state kept in step with the list. CreateStrike is the one way to give the player a strike.
class EngineStrike : public Component, public IStrikeManager, public RegistryEntry {
public:
    // A kind's owned strikes, oldest first. A strike destroyed while owned leaves an empty
    // reference behind: every walk skips it and the next change under the lock drops it.
    using OwnedList = std::vector<Ref<StrikeBase>>;

    // One strike button of the panel.
    struct StrikeButtonItem {
        std::string StrikeName;
        Ref<ButtonData> btnData;
        Ref<ButtonSendMessage> buttonMsg;
    };

    // The level's strike manager, through the registry; null when the scene has none.
    static EngineStrike* Current();

    ManagerStatus status() const override { return status_; }
    void Startup() override;
    void BindToRegistry() override;
    void DumpState(nlohmann::json& fields) const override;

    // The templates strikes are made from, each named by its kind (set with the scene).
    std::vector<std::string> StrikeTemplate;
    OrderedMap<std::string, std::string> Dictionary_StrikeTemplate;
    // The bonus pick-up templates: (kind, template name) pairs set with the scene.
    std::vector<std::pair<std::string, std::string>> ClickBonusStrikeTemplate;
    OrderedMap<std::string, std::string> Dictionary_ClickBonusStrikeTemplate;
    // Bonus strikes dropped by enemies in this level (saved with each wave).
    int WeaponBonusCount = 0;
    // The numeric values of every strike-table row that passed its check.
    OrderedMap<std::string, StrikeData> Dictionary_StrikeData;
    // One object per kind with a strike button, named by the kind, carrying its StrikeManager.
    std::vector<Ref<GameObject>> StrikeManagerObjects;
    // The strike buttons of the panel, named by kind, each with a ButtonData and a ButtonSendMessage.
    std::vector<Ref<GameObject>> ButtonStrikeObjects;
    OrderedMap<std::string, StrikeButtonItem> Dictionary_StrikeButtonList;
    // The strike panel's scroll view, switched off while the player aims (may be absent).
    Ref<ScrollRect> ScrollPanelStrike;
    // Owned strikes per kind with a strike manager; one list object per kind for the level's life.
    OrderedMap<std::string, std::shared_ptr<OwnedList>> Dictionary_StrikeCreatedList;
    // Orders the routines that change or walk the owned lists: each waits while it is set.
    bool bListStrikeLock = false;
    // The per-kind strike managers (free reload and charge-up).
    OrderedMap<std::string, Ref<StrikeManager>> Dictionary_StrikeManagerList;

    // Makes one strike of the kind and gives it to the player (owned when its kind has a
    // button); null for a kind without values or without a template.
    StrikeBase* CreateStrike(const std::string& strikeName) override;
    // Leaves a bonus pick-up of the kind on the map; a kind without a pick-up template is logged
    // and skipped.
    void CreateStrikeBonus(const std::string& strikeBonusName, Vec2 strikePosition);
    // Appends a strike to its kind's owned list under the lock.
    Routine AddStrikeToList(Ref<StrikeBase> strikeBase);
    // Takes a strike off its kind's owned list under the lock.
    Routine DeleteStrikeBase(Ref<StrikeBase> strikeBase);
    // Points the kind's strike button at its oldest owned strike.
    void InitButtonStrike(const std::string& strikeName);
    // The kind's button label and enabled state from the owned count; a kind without a list is
    // logged and skipped.
    void UpdateUI(const std::string& strikeName);

    // ---- the level's save, replay and enemies ----
    int GetWeaponBonusCount() const override { return WeaponBonusCount; }
    void SetWeaponBonusCount(int count) override { WeaponBonusCount = count; }
    // One record per kind manager, in the map's order: its ReloadTimeLeft and the live owned
    // strikes of the kind, oldest first, with their UpgradeLevel and FireReloadTimeLeft.
    std::vector<StrikeSaveRecord> GetStrikes() const override;
    // Restores one kind: ReloadTimeLeft when the record has it; for each item CreateStrike and,
    // when one was made, its UpgradeLevel and FireReloadTimeLeft; then UpdateUI. False, with
    // nothing done, for a kind without a kind manager.
    bool RestoreStrike(const StrikeSaveRecord& record) override;
    // The replayed "airstrike": the kind's oldest owned strike, when there is one, is taken off
    // its list, charged by its own level and launched at the point (along the direction when the
    // entry holds two points).
    void ReplayAirStrike(const std::string& kind, const std::vector<Vec2>& points) override;
    // The strike bonus of a killed enemy: WeaponBonusCount + 1 and, during a replay, the strike at
    // once, else its pick-up at the point.
    void DropStrikeBonus(const std::string& strikeName, Vec2 point, bool isReplay) override;

    // The kind's owned list, or null.
    OwnedList* Owned(const std::string& strikeName);
    const OwnedList* Owned(const std::string& strikeName) const;
    // The live strikes of a kind's owned list, and the oldest of them.
    int OwnedCount(const std::string& strikeName) const;
    StrikeBase* FirstOwned(const std::string& strikeName) const;
    // Drops the empty references of a list (call with the lock held or free).
    static void Prune(OwnedList& list);

private:
    ManagerStatus status_ = ManagerStatus::Shutdown;
};
