/*
 * Keeps the built-in prices in one fixed list that GetPrice searches from the front by exact,
 * case-sensitive name.
 */
#include "core/TowerPriceTable.h"

const std::vector<std::pair<std::string, int>>& TowerPriceTable::Entries() {
    static const std::vector<std::pair<std::string, int>> entries = {
        {"TOWER_MACHINE_GUN", 20},      {"TOWER_NITROGEN", 30},  {"TOWER_LAZER", 40},
        {"TOWER_ROCKET_LAUNCHER", 50},  {"TOWER_LIGHTNING", 60}, {"TOWER_FLAMETHROWER", 100},
        {"TOWER_HOWITZER", 200},        {"TOWER_TORNADO", 380},
    };
    return entries;
}

int TowerPriceTable::GetPrice(std::string_view unitName) {
    for (const auto& [name, price] : Entries())
        if (name == unitName) return price;
    // 0 doubles as the answer for an unknown name, so callers cannot tell it from a price of 0.
    return 0;
}
