#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/OrderedMap.h"
#include "core/TowerData.h"

// The check of the tower table's rows before the tower manager offers their kinds: a tower
// built from a row that lacks a value it reads would stop half-way through its start and stand
// on the map half-built, so such a kind is not offered at all.
class TowerDataCheck {
public:
    // A value text as a tower reads it: a plain decimal (digits and one point, nothing else),
    // else a whole number (a sign and blanks around allowed), else "True" or "False" in any case
    // (1 or 0). False for any other text: the tower skips that value.
    static bool ParseValue(std::string_view text, float& value);
    // The values every tower reads from its row.
    static const std::vector<std::string>& BaseValues();
    // The values a kind reads beside the base ones; a kind's code registers them once.
    static void SetKindValues(const std::string& kind, std::vector<std::string> names);
    static const std::vector<std::string>* KindValues(const std::string& kind);
    // Whether a kind can be built from its row; false with the reason when not: a value it reads
    // is missing or does not read, a time or radius is below 0 (an upgrade time of 0), or the
    // armour-destruction force is below 0 (it would turn hits into healing).
    static bool CheckRow(const TowerData& data, std::string& error);
    // Takes every kind whose row fails the check out of the map, each with one logged error;
    // logs a warning for a kind whose placing price differs from the built-in one (its sale
    // would refund another share than the table's). Returns the number of kinds taken out.
    static int RemoveIncompleteKinds(OrderedMap<std::string, TowerData>& towers);
};
