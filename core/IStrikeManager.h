#pragma once
#include <string>
#include <vector>

#include "core/IGameManager.h"
#include "core/IStrikeBase.h"
#include "core/StrikeSaveRecord.h"
#include "engine/Math.h"

// The level's strike manager as the rest of the game reaches it (Managers::engineStrike): its
// lists of kinds and owned strikes for the per-wave save, the logged strikes of a replay and the
// strike bonus of a killed enemy.
class IStrikeManager : public IGameManager {
public:
    // Makes one strike of a kind and gives it to the player (the one way to: the shop, the free
    // reload, a pick-up, a restore); an item kind acts at once. Null for a kind the level cannot
    // make.
    virtual IStrikeBase* CreateStrike(const std::string& strikeName) = 0;
    // The bonus strikes picked up in this level, kept by the per-wave save.
    virtual int GetWeaponBonusCount() const = 0;
    virtual void SetWeaponBonusCount(int count) = 0;
    // One record per entry of Dictionary_StrikeManagerList, in the map's order: the kind
    // manager's ReloadTimeLeft and the owned strikes of Dictionary_StrikeCreatedList, in list
    // order, with their UpgradeLevel and FireReloadTimeLeft.
    virtual std::vector<StrikeSaveRecord> GetStrikes() const = 0;
    // Restores one kind: ReloadTimeLeft when the record has it; for each item CreateStrike(name)
    // and, when one was created, its UpgradeLevel and FireReloadTimeLeft; then UpdateUI(name).
    // False, with nothing done, for a kind the level has no kind manager of (it is skipped).
    virtual bool RestoreStrike(const StrikeSaveRecord& record) = 0;
    // The replayed "airstrike": when the kind's owned list is not empty, its first strike:
    // DeleteStrikeBase started, UpgradeStrike with the strike's own UpgradeLevel, then
    // Launching(points[0], points[1]) with two points, else Launching(points[0]).
    virtual void ReplayAirStrike(const std::string& kind, const std::vector<Vec2>& points) = 0;
    // The strike bonus of a killed unit: raises WeaponBonusCount and, with isReplay (the player's
    // log replay is on), gives the strike at once (CreateStrike), else leaves the strike's pick-up
    // at the point (CreateStrikeBonus).
    virtual void DropStrikeBonus(const std::string& strikeName, Vec2 point, bool isReplay) = 0;
};
