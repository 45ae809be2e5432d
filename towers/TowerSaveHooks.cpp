// The towers in a level's per-wave save: writing the placed towers, restoring them on a continue.
#include "towers/TowerSaveHooks.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "towers/EngineTower.h"
#include "core/Managers.h"
#include "core/TowerDataCheck.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "level/EngineLevel.h"
#include "towers/Tower.h"

namespace {

std::string Number(float value) {
    return ToStringInvariant(value);
}

std::string PointText(Vec2 p) {
    return "(" + Number(p.x) + ", " + Number(p.y) + ")";
}

// A value of the kind's row as a tower reads it; false when the row lacks it or it does not read.
bool RowValue(const TowerData& row, const char* name, float& value) {
    // The pointer is tested before it is read, so a name missing from the row returns false and
    // leaves `value` as the caller set it.
    const std::string* text = row.Dictionary_Data.Find(name);
    return text && TowerDataCheck::ParseValue(*text, value);
}

// A tower made for a restore that cannot be completed: it must not work, and it goes at the end
// of the frame (its canvas with it, and it leaves the registry should it have entered it).
void Discard(Tower& tower) {
    // The status goes first because the object lives on until the end of the frame: GetTowers
    // leaves out towers in Remove, so a save written in between does not pick this one up.
    tower.SetStatus(UnitStatus::Remove);
    GameObject::Destroy(tower.gameObject());
}

}  // namespace

// Copies the live fields one by one. The two angles are optional in the record and stay empty when
// the tower lacks the part they belong to, which RestoreTower reads as "leave the new tower's
// own".
TowerSaveRecord TowerSaveHooks::RecordOf(const Tower& tower) {
    TowerSaveRecord record;
    record.name = tower.UnitName;
    record.status = tower.status();
    record.UpgradeTimeLeft = tower.UpgradeTimeLeft;
    record.UpgradeStage = tower.UpgradeStage;
    // Example: a tower at stage 1 whose upgrade has reached END is written as Working at stage 2
    // with no time left. A finished construction goes from -1 to 0 in the same way.
    if (tower.status() == UnitStatus::Upgrade && tower.StatusUpgrade == UPGRADE_STATUS::END) {
        // Its time is used up: restored as it stands, it would start the same upgrade again.
        record.status = UnitStatus::Working;
        record.UpgradeStage = tower.UpgradeStage + 1;
        // The zero is required: CheckRecord refuses a Working tower that has any upgrade time
        // left.
        record.UpgradeTimeLeft = 0;
    }
    record.ReloadHellFireTimeLeft = tower.ReloadHellFireTimeLeft;
    record.DamageLog = tower.DamageLog();
    record.reloadCount = tower.reloadCount;
    record.typeSearchTarget = tower.typeSearchTarget;
    record.SearchTargetTypeList.assign(tower.SearchTargetTypeList.begin(), tower.SearchTargetTypeList.end());
    record.position = tower.VirtualPosition;
    if (GameObject* mount = tower.gMount.Get()) record.MountEulerAngles = mount->transform().angle();
    if (tower.spriteTower) record.angle = tower.VirtualAngle;
    record.AutoHellFire = tower.AutoHellFire;
    return record;
}

std::vector<TowerSaveRecord> TowerSaveHooks::GetTowers() {
    std::vector<TowerSaveRecord> records;
    EngineTower* manager = Managers::engineTower.Get();
    if (!manager) return records;
    for (const auto& [name, unit] : manager->Dictionary_RuntimeTower) {
        // A registry entry may be null or a unit that is no tower; both end as a null `tower` and
        // are passed over.
        const Tower* tower = unit ? unit->_Tower() : nullptr;
        if (!tower || tower->status() == UnitStatus::Remove) continue;
        records.push_back(RecordOf(*tower));
    }
    return records;
}

// Returns the first fault found, so the order of the tests matters. Finiteness comes first because
// a NaN compares false with everything and would slip through each range test below.
std::string TowerSaveHooks::CheckRecord(const TowerSaveRecord& saved, const TowerData& row, Vec2 mapSize,
                                        int maximumStage) {
    for (const auto& [name, value] : {std::pair{"UpgradeTimeLeft", saved.UpgradeTimeLeft},
                                      std::pair{"ReloadHellFireTimeLeft", saved.ReloadHellFireTimeLeft},
                                      std::pair{"damagelog", saved.DamageLog}, std::pair{"reloadcount", saved.reloadCount},
                                      std::pair{"position.x", saved.position.x}, std::pair{"position.y", saved.position.y}})
        if (!std::isfinite(value)) return std::string("\"") + name + "\" is not a finite number";
    // An absent angle is accepted; only one that is present has to be finite.
    for (const auto& [name, value] : {std::pair{"angle", saved.angle}, std::pair{"Mount.eulerAngles", saved.MountEulerAngles}})
        if (value && !std::isfinite(*value)) return std::string("\"") + name + "\" is not a finite number";

    if (saved.status != UnitStatus::Working && saved.status != UnitStatus::Upgrade)
        return std::string("status ") + UnitStatusName(saved.status) + " is not one of a placed tower";
    if (saved.UpgradeStage < -1 || saved.UpgradeStage > maximumStage)
        return "UpgradeStage " + std::to_string(saved.UpgradeStage) + " is not between -1 and " +
               std::to_string(maximumStage);
    // Stage -1 means the construction is still running, so the tower can only be in Upgrade.
    if (saved.UpgradeStage == -1 && saved.status != UnitStatus::Upgrade)
        return "a tower still under construction (UpgradeStage -1) is Working";
    // `maximumStage` itself is a valid stage, but there is none above it to upgrade to.
    if (saved.UpgradeStage == maximumStage && saved.status == UnitStatus::Upgrade)
        return "a tower at the last stage " + std::to_string(maximumStage) + " is upgrading";
    if (saved.UpgradeTimeLeft < 0) return "UpgradeTimeLeft " + Number(saved.UpgradeTimeLeft) + " is negative";
    if (saved.status == UnitStatus::Working && saved.UpgradeTimeLeft != 0)
        // A working tower's next upgrade would start with this rest instead of its full time.
        return "a working tower has UpgradeTimeLeft " + Number(saved.UpgradeTimeLeft) + " of no running upgrade";
    float baseTime = 0;
    // When the row gives no readable base time, the upper limit is not tested and the saved time
    // stands.
    if (saved.status == UnitStatus::Upgrade && RowValue(row, "UpgradeTimeDefaultSec", baseTime)) {
        // Each stage takes twice as long as the one before. With a base of 10 s, construction
        // (stage -1) may have up to 10 s left, the upgrade from stage 0 up to 20 s and that from
        // stage 1 up to 40 s.
        float duration = baseTime * std::pow(2.f, static_cast<float>(saved.UpgradeStage + 1));
        if (saved.UpgradeTimeLeft > duration)
            return "UpgradeTimeLeft " + Number(saved.UpgradeTimeLeft) + " is longer than the whole upgrade (" +
                   Number(duration) + " s)";
    }
    if (saved.ReloadHellFireTimeLeft < 0)
        return "ReloadHellFireTimeLeft " + Number(saved.ReloadHellFireTimeLeft) + " is negative";
    float reload = 0;
    // As with the upgrade time, a kind without a readable reload has no upper limit here.
    if (RowValue(row, "HellFireReload", reload) && saved.ReloadHellFireTimeLeft > reload)
        return "ReloadHellFireTimeLeft " + Number(saved.ReloadHellFireTimeLeft) + " is longer than the kind's reload (" +
               Number(reload) + " s)";
    if (saved.DamageLog < 0) return "damagelog " + Number(saved.DamageLog) + " is negative";
    // The origin is the centre of the map and the edge still counts as on it: on a 64 by 64 map, x
    // and y may run from -32 to 32 inclusive.
    if (std::fabs(saved.position.x) > mapSize.x / 2 || std::fabs(saved.position.y) > mapSize.y / 2)
        return "the point is off the map of " + Number(mapSize.x) + " by " + Number(mapSize.y);
    return "";
}

bool TowerSaveHooks::RestoreTower(const TowerSaveRecord& saved) {
    EngineTower* manager = Managers::engineTower.Get();
    // Without a manager `row` is null too, so both cases leave through the same `return false`
    // before anything is made.
    const TowerData* row = manager ? manager->Dictionary_TowerData.Find(saved.name) : nullptr;
    if (!row) return false;
    const std::string where = "level save: tower \"" + saved.name + "\" at " + PointText(saved.position);
    // Returns true so that each failing path below can log and leave in one statement; false is
    // kept for an unknown kind.
    auto skip = [&where](const std::string& why) {
        Log::Error(where + ": " + why + "; skipped");
        return true;
    };
    const std::string* templateName = manager->Dictionary_TowerTemplate.Find(saved.name);
    if (!templateName || !Templates::Exists(*templateName)) return skip("its kind has no template");
    EngineLevel* level = Managers::engineLevel.Get();
    // Without a level the point is checked against a 64 by 64 map.
    const Vec2 mapSize = level ? level->GetMapSize() : Vec2{64, 64};

    // Declared outside the try so that the handler can discard a half-built tower; it is still
    // null if the instantiation itself throws.
    Tower* tower = nullptr;
    try {
        GameObject* object = Templates::Instantiate(*templateName, saved.position, 0);
        tower = object ? object->GetComponent<Tower>() : nullptr;
        if (!tower) {
            // Discard needs a Tower, so an object without that component is destroyed directly.
            if (object) GameObject::Destroy(object);
            return skip("its template makes no tower");
        }
        // The check has to wait for the instance, because the highest stage is read from the tower
        // the template made.
        std::string fault = CheckRecord(saved, *row, mapSize, tower->MaximumUpgradeStage);
        if (!fault.empty()) {
            Discard(*tower);
            return skip(fault);
        }
        // The saved state must be in place before Init, which works from the stage, status and
        // remaining time set here.
        tower->UnitName = saved.name;
        tower->SetStatus(saved.status);
        tower->UpgradeTimeLeft = saved.UpgradeTimeLeft;
        tower->UpgradeStage = saved.UpgradeStage;
        tower->ReloadHellFireTimeLeft = saved.ReloadHellFireTimeLeft;
        tower->SetDamageLog(saved.DamageLog);
        tower->reloadCount = saved.reloadCount;
        tower->typeSearchTarget = saved.typeSearchTarget;
        if (GameObject* mount = tower->gMount.Get(); mount && saved.MountEulerAngles)
            mount->transform().SetAngle(*saved.MountEulerAngles);
        // The start takes the heading from the drawn body, where the restore puts it.
        if (tower->spriteTower && saved.angle) {
            // The logical heading and the drawn body are set together, so the two agree when Init
            // runs.
            tower->VirtualAngle = *saved.angle;
            if (GameObject* body = tower->gTower.Get()) body->transform().SetAngle(*saved.angle);
        }
        tower->AutoHellFire = saved.AutoHellFire;
        tower->isLoadedGame = true;
        tower->Init();
    } catch (const std::exception& error) {
        if (tower) Discard(*tower);
        return skip(std::string("it cannot be set up (") + error.what() + ")");
    }

    // A reference, so the loop below writes straight into the tower's own list, as it stands after
    // Init.
    std::vector<SEARCH_TARGET_PRIMARY>& priorities = tower->SearchTargetTypeList;
    // Slots are matched by index, and an empty saved slot keeps the kind's choice: saved {A,
    // empty, B} over {X, Y, Z} gives {A, Y, B}.
    if (!saved.SearchTargetTypeList.empty() && saved.SearchTargetTypeList.size() == priorities.size()) {
        for (size_t i = 0; i < priorities.size(); ++i)
            if (saved.SearchTargetTypeList[i]) priorities[i] = *saved.SearchTargetTypeList[i];
    } else if (std::any_of(saved.SearchTargetTypeList.begin(), saved.SearchTargetTypeList.end(),
                           [](const auto& entry) { return entry.has_value(); })) {
        // A list saved with an UNKNOWN slot is shorter than the kind's: the kind's list stays.
        Log::Debug(where + ": its saved priority list of " + std::to_string(saved.SearchTargetTypeList.size()) +
                   " kinds does not fit its " + std::to_string(priorities.size()) + " slots; the kind's list is kept");
    }
    // Registration comes last, so a tower that failed any step above has already returned and is
    // not registered here.
    manager->TowerCreateHandler(tower, false);
    return true;
}
