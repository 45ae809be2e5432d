#pragma once
#include <string>

#include "core/OrderedMap.h"
#include "core/SerializableDictionary.h"
#include "core/UpgradeTower.h"

// The upgrade tree read together with the player's upgrade states and the star prices before the
// upgrade scene leans on them: every upgrade of the tree then has a state, and a price when the
// price table gives it a usable one. What is missing or wrong is logged once, by kind and upgrade.
class UpgradeTreeCheck {
public:
    using Tree = OrderedMap<std::string, UpgradeTower>;
    using States = SerializableDictionary<std::string, SerializableDictionary<std::string, std::string>>;
    using PriceTable = OrderedMap<std::string, OrderedMap<std::string, std::string>>;
    // Kind → upgrade key → star price.
    using Prices = OrderedMap<std::string, OrderedMap<std::string, int>>;

    static constexpr const char* LOCKED = "locked";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* OPEN = "open";

    // Mends the states in place: each kind of the tree holds its states in the tree's order, a
    // missing or unknown state becoming "close" when it is the one to buy next (the first of its
    // chain, or right after "open" ones with no "close" before it) and "locked" otherwise. States
    // of kinds or upgrades the tree does not have are kept, after the tree's, and left unused.
    // True when anything changed.
    static bool MendStates(const Tree& tree, States& states);
    // The star price of each upgrade of the tree whose price-table entry (row: the kind, column:
    // the upgrade key) is a whole number of at least 0; any other is logged and left out, and
    // that upgrade cannot be bought.
    static Prices CheckPrices(const Tree& tree, const PriceTable& table);
    static bool IsKnownState(const std::string& state);
};
