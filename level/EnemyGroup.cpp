/*
 * Finds the group's enemy by name and keeps its own copy of the table row, so the group does not
 * depend on the table afterwards.
 */
#include "level/EnemyGroup.h"

#include <nlohmann/json.hpp>

#include "core/Managers.h"
#include "engine/Log.h"
#include "level/EngineLevel.h"

void EnemyGroup::Init() {
    // Cleared first, so a failed lookup leaves no row from an earlier call.
    unitEnemyData.reset();
    if (EngineLevel* level = Managers::engineLevel.Get())
        if (const UnitEnemyData* row = level->Dictionary_UnitEnemyData.Find(UnitName)) {
            unitEnemyData = *row;
            return;
        }
    Log::Error("Not Found UnitName " + UnitName);
}

void EnemyGroup::DumpState(nlohmann::json& fields) const {
    fields["UnitName"] = UnitName;
    fields["found"] = unitEnemyData.has_value();
    fields["GroupType"] = GroupType;
    if (GroupPosition) fields["GroupPosition"] = *GroupPosition;
    fields["CountCoefficient"] = CountCoefficient;
    fields["GroupDelay"] = GroupDelay;
}
