#pragma once
#include <string>

#include "core/OrderedMap.h"

// A strike or item kind's values: every plain-number column of its strike-table row.
struct StrikeData {
    std::string Name;
    OrderedMap<std::string, float> Dictionary_Data;
};
