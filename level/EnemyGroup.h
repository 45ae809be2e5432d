#pragma once
#include <optional>
#include <string>

#include "core/EngineDefine.h"
#include "core/UnitEnemyData.h"
#include "engine/Component.h"

// One group of a wave on one road, as the wave file gives it: which enemy, how many (by its
// count factor), in which batch and placement, at what speed, and the factors on its units.
// Its object is named "Wave " followed by the wave number, a blank and the enemy name.
class EnemyGroup : public Component {
public:
    std::string UnitName;
    // The enemy's row of the level's enemy table, resolved by Init; none when the table lacks it.
    std::optional<UnitEnemyData> unitEnemyData;
    bool Finish = false;
    // The batch name: "parallel" or "rand" in it choose the batch's mode, else line mode.
    std::string GroupType;
    // A formation key ("2" to "6"), "rand", or any other text; none when the file gives none.
    std::optional<std::string> GroupPosition;
    WaveGroupVelosity GroupVelosity = WaveGroupVelosity::normal;
    float GroupRadius = 1;
    float CountCoefficient = 1;
    float IntervalCoefficient = 1;
    // Seconds before the group's first unit (line mode) or before each unit (parallel modes).
    int GroupDelay = 0;
    float MoneyCoefficient = 1;
    float HealthCoefficient = 1;
    float ArmorCoefficient = 1;
    float PowerCoefficient = 1;

    // Looks the enemy up in the level engine's enemy table; logs "Not Found UnitName <name>"
    // when it is not there.
    void Init();

    void DumpState(nlohmann::json& fields) const override;
};
