#pragma once
#include <functional>
#include <string>
#include <vector>

#include "level/LevelSaveDocument.h"

// The counters of the level's coin shop that a save keeps: items bought in this level.
struct ShopSaveCounters {
    int HealthCount = 0;
    int MoneyCount = 0;
    int WeaponCount = 0;
};

// The parts of a level save that belong to the shop, the strike manager and the tower manager.
// Each manager fills its own parts on the level engine when it starts; a part left empty saves
// nothing and restores nothing. The save document, its checks and its order are the level
// engine's: a save asks for the counters, then the strikes, then the towers; a restore checks
// every tower first, then sets the counters with the level values and restores the strikes
// and then the towers, in the order the document lists them.
struct LevelSaveHooks {
    // ---- shop ----
    // HealthCount, MoneyCount and WeaponCount.
    std::function<ShopSaveCounters()> GetShopCounters;
    std::function<void(const ShopSaveCounters&)> SetShopCounters;

    // ---- strike manager ----
    std::function<int()> GetWeaponBonusCount;
    std::function<void(int)> SetWeaponBonusCount;
    // One record per entry of Dictionary_StrikeManagerList, in the map's order: the kind
    // manager's ReloadTimeLeft and the owned strikes of Dictionary_StrikeCreatedList, in list
    // order, with their UpgradeLevel and FireReloadTimeLeft.
    std::function<std::vector<StrikeSaveRecord>()> GetStrikes;
    // Restores one kind: ReloadTimeLeft when the record has it; for each item CreateStrike(name)
    // and, when one was created, its UpgradeLevel and FireReloadTimeLeft; then UpdateUI(name).
    // False, with nothing done, for a kind the level has no kind manager of (it is skipped).
    std::function<bool(const StrikeSaveRecord&)> RestoreStrike;

    // ---- tower manager ----
    // One record per entry of Dictionary_RuntimeTower, in the registry's order, leaving out what
    // is not a tower (a strike's fireballs) and towers whose status is Remove.
    std::function<std::vector<TowerSaveRecord>()> GetTowers;
    // Whether a saved tower of a known kind may stand where the save puts it (on buildable cells
    // of the placement grid); false with the reason. A kind the level does not know passes: its
    // tower is skipped at the restore. Asked for every tower before anything is restored, so a
    // save with a misplaced tower is refused whole.
    std::function<bool(const TowerSaveRecord&, std::string& error)> CheckTower;
    // Re-creates one tower: Dictionary_TowerTemplate[name] at the position with no rotation,
    // UnitName, the saved fields, the mount and heading angles, AutoHellFire, isLoadedGame and
    // Init(); the priority list when its length matches; TowerCreateHandler(tower, false). False,
    // with nothing done, for a kind without a record in Dictionary_TowerData (it is skipped).
    std::function<bool(const TowerSaveRecord&)> RestoreTower;
};
