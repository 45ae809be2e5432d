/*
 * Filters the tower map before its kinds are offered. RemoveIncompleteKinds runs CheckRow on each
 * kind, and CheckRow reads the base values and the kind's registered extras through ParseValue
 * before it tests their limits. The extras live in one table shared by the whole program, so a
 * kind must register them before the check runs; an unregistered kind is held to the base values
 * and limits alone.
 */
#include "core/TowerDataCheck.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/DataManager.h"
#include "core/TowerPriceTable.h"
#include "engine/Culture.h"
#include "engine/Log.h"

namespace {

std::map<std::string, std::vector<std::string>>& KindTable() {
    // Built on the first call, so a kind may register during static initialisation whatever the
    // order of the source files.
    static std::map<std::string, std::vector<std::string>> table;
    return table;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Values that are times or sizes (below 0 they run a tower backwards) and the forces a hit
// carries: a negative armour force turns hits into healing, a negative burning power heals a
// burning enemy every step, and a negative frozen speed factor walks a frozen enemy backwards.
constexpr const char* kNotNegative[] = {"FireRadius",   "FireRadiusInside", "HellFireReload",
                                        "HellFireTime", "baseRadius",       "FireReload",
                                        "ArmorDestructionForce", "BurningPower", "FrozenVelosityCoeff"};

}  // namespace

bool TowerDataCheck::ParseValue(std::string_view text, float& value) {
    if (DataManager::TryParsePlainNumber(text, value)) return true;
    int whole = 0;
    // Only this step takes a sign: "-3" reads as -3, while "-0.5" fails here as well and does not
    // read at all.
    if (TryParseIntInvariant(text, whole, NumberStyles::Integer)) {
        value = static_cast<float>(whole);
        return true;
    }
    if (EqualsNoCase(text, "true")) {
        value = 1;
        return true;
    }
    if (EqualsNoCase(text, "false")) {
        value = 0;
        return true;
    }
    return false;
}

const std::vector<std::string>& TowerDataCheck::BaseValues() {
    static const std::vector<std::string> names = {"Price",      "FireRadius", "isRotateTower",
                                                   "HellFireReload", "HellFireTime", "baseRadius",
                                                   "FireReload", "UpgradeTimeDefaultSec"};
    return names;
}

void TowerDataCheck::SetKindValues(const std::string& kind, std::vector<std::string> names) {
    // A second registration for the same kind replaces the first list instead of adding to it.
    KindTable()[kind] = std::move(names);
}

const std::vector<std::string>* TowerDataCheck::KindValues(const std::string& kind) {
    auto it = KindTable().find(kind);
    // Null means that nothing was registered. The pointer leads into the shared table, where
    // adding other kinds does not move it.
    return it == KindTable().end() ? nullptr : &it->second;
}

bool TowerDataCheck::CheckRow(const TowerData& data, std::string& error) {
    // Fails with the reason in error, worded to follow the kind's name in the log line of
    // RemoveIncompleteKinds.
    auto read = [&](const std::string& name, float& value) -> bool {
        const std::string* text = data.Dictionary_Data.Find(name);
        if (!text) {
            error = "has no value \"" + name + "\"";
            return false;
        }
        if (!ParseValue(*text, value)) {
            error = "value \"" + name + "\" = \"" + *text + "\" does not read as a number";
            return false;
        }
        return true;
    };
    float value = 0;
    for (const std::string& name : BaseValues())
        if (!read(name, value)) return false;
    if (const std::vector<std::string>* extra = KindValues(data.Name))
        for (const std::string& name : *extra)
            if (!read(name, value)) return false;
    // Several of these columns are optional, so one that is missing or does not read passes here;
    // the base ones among them were already required above.
    for (const char* name : kNotNegative) {
        const std::string* text = data.Dictionary_Data.Find(name);
        if (text && ParseValue(*text, value) && value < 0) {
            error = std::string("value \"") + name + "\" is below 0: " + *text;
            return false;
        }
    }
    // Each shell of a volley carries the power divided by the shot count.
    if (const std::string* text = data.Dictionary_Data.Find("CountShots"); text && ParseValue(*text, value) && value < 1) {
        error = "value \"CountShots\" is below 1: " + *text;
        return false;
    }
    // The base loop has already proved that this value reads, so only the limit can fail here. 0
    // is refused too, unlike for the times in kNotNegative.
    if (read("UpgradeTimeDefaultSec", value) && value <= 0) {
        error = "value \"UpgradeTimeDefaultSec\" is not above 0: " + *data.Dictionary_Data.Find("UpgradeTimeDefaultSec");
        return false;
    }
    error.clear();
    return true;
}

int TowerDataCheck::RemoveIncompleteKinds(OrderedMap<std::string, TowerData>& towers) {
    // Names are collected first and removed after the loop, because taking an entry out of the map
    // while it is being walked would disturb the iteration.
    std::vector<std::string> refused;
    for (const auto& [name, data] : towers) {
        std::string error;
        if (!CheckRow(data, error)) {
            Log::Error("tower table: kind \"" + name + "\" " + error + "; that kind is not offered");
            refused.push_back(name);
            continue;
        }
        // A price difference only warns and the kind stays: a TOWER_MACHINE_GUN row priced 25 is
        // kept although the built-in price is 20. A kind missing from the built-in table compares
        // against 0, so any other price warns.
        int builtIn = TowerPriceTable::GetPrice(name);
        if (data.Price != builtIn)
            Log::Warning("tower table: kind \"" + name + "\" is placed for " + std::to_string(data.Price) +
                         " but upgrades and sells from the built-in price " + std::to_string(builtIn));
    }
    for (const std::string& name : refused) towers.Remove(name);
    return static_cast<int>(refused.size());
}
