#pragma once
#include <optional>
#include <string>

#include "core/OrderedMap.h"
#include "core/UpgradeDataOperation.h"

// One upgrade of the upgrade tree ("UPGRADE_1", ...): its characteristics in document order,
// the text key that describes it and its icon.
struct UpgradeData {
    OrderedMap<std::string, UpgradeDataOperation> Dictionary_Data;
    std::optional<std::string> descriptionId;
    std::optional<std::string> imagename;
};
