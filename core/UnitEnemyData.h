#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "core/OrderedMap.h"
#include "engine/Math.h"

// An enemy kind: its road and unit kind, its pictures and physics box, the offsets of its
// particles and death explosions, the soldiers its wreck releases and its numeric values.
// Texts the row does not supply stay empty, lists none, points (0, 0).
struct UnitEnemyData {
    PATH_TYPE PathType = PATH_TYPE::GROUND;
    UNIT_TYPE UnitType = UNIT_TYPE::HUMAN;
    std::string Name;
    std::string ImageName;
    std::optional<std::vector<std::string>> AnimateFrame;
    std::string ImageLeg1;
    std::string ImageLeg2;
    std::optional<std::vector<Vec2>> ParticlePosition;
    std::optional<std::vector<Vec2>> ExplosionPosition;
    Vec2 PhysicsOffset;
    Vec2 PhysicsSize;
    int createSoldierCount = 0;
    // Every plain-number column of the row (digits with at most one decimal point).
    OrderedMap<std::string, float> Dictionary_Data;
};
