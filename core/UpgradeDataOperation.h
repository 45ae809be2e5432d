#pragma once
#include <optional>
#include <string>

// One characteristic of a bought upgrade: its number and, when the tree names one, how it applies.
struct UpgradeDataOperation {
    float upgradeValue = 0;
    // The element's non-empty "type" attribute ("increase_percent", "percent", ...), else none.
    std::optional<std::string> upgradeType;
};
