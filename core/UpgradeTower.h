#pragma once
#include <string>

#include "core/OrderedMap.h"
#include "core/UpgradeData.h"

// The upgrade chain of one tower or strike kind: upgrade key ("UPGRADE_1", ...) → upgrade,
// in document order.
struct UpgradeTower {
    OrderedMap<std::string, UpgradeData> Dictionary_UpgradeData;
};
