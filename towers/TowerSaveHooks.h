#pragma once
#include <string>
#include <vector>

#include "core/TowerData.h"
#include "engine/Math.h"
#include "level/LevelSaveDocument.h"

class Tower;

// The towers' part of a level's per-wave save: every placed tower written as a record, and
// re-created from its record on a continue, without charge, through the tower manager's
// registration (TowerCreateHandler(tower, false)). A record the level cannot take gets one logged
// error and is skipped; the other towers and the rest of the level are restored all the same.
class TowerSaveHooks {
public:
    // One record per tower of the tower manager's registry, in its order, leaving out what is not
    // a tower (a strike's fireballs) and towers being sold.
    static std::vector<TowerSaveRecord> GetTowers();
    // A placed tower as the save holds it. A tower whose upgrade ran out in this step but has not
    // taken its stage yet is written with that stage complete, so a continue does not upgrade it
    // again from the start.
    static TowerSaveRecord RecordOf(const Tower& tower);
    // Re-creates one saved tower: its kind's template at the saved position, the saved fields,
    // heading, mount angle and AutoHellFire, isLoadedGame, Init (which replays the stages and
    // resumes a running upgrade), the priority list when its length matches, and the registry.
    // False, with nothing done, for a kind the tower manager does not offer (the level then skips
    // it); true otherwise, also for a record that is skipped with a logged error.
    static bool RestoreTower(const TowerSaveRecord& saved);
    // Why a tower of this record cannot be restored, or empty: a state a placed tower cannot have
    // (a construction is always Upgrade), a stage outside -1 to `maximumStage`, an upgrade or
    // hell-fire time outside what the kind's row allows, a point off a map of `mapSize` centred
    // on the origin, or a number that is not finite.
    static std::string CheckRecord(const TowerSaveRecord& saved, const TowerData& row, Vec2 mapSize,
                                   int maximumStage);
};
