#pragma once
#include <string>

#include "core/OrderedMap.h"
#include "core/StrikeData.h"

// The checks a strike-table row must pass before a strike is made from it: values that would
// leave a strike charging every step, flying away from its target or blasting nobody.
class StrikeDataCheck {
public:
    // The row's texts as the table gives them (a value that is no plain number, such as a
    // negative one, is missing from the row's numbers).
    using TextRow = OrderedMap<std::string, std::string>;

    // False, with the reason, for a row whose "FireReload" is 0 or less, whose "Velosity" is
    // below 0 or whose "FireRadiusWeapon" is 0 or less, each only when the row has it; a text of
    // one of them that did not read as a number (a minus sign) fails too.
    static bool CheckRow(const StrikeData& row, const TextRow* text, std::string& error);
    // Drops (logged) every row that fails its check; the number dropped.
    static int RemoveBadRows(OrderedMap<std::string, StrikeData>& rows,
                             const OrderedMap<std::string, TextRow>* texts = nullptr);
};
