/*
 * Checks strike-table rows against three value rules and drops the rows that break one. CheckRow
 * stops at the first broken rule and hands its reason back through error; RemoveBadRows logs that
 * reason with the row's name and counts the loss.
 */
#include "strikes/StrikeDataCheck.h"

#include "engine/Format.h"
#include "engine/Log.h"

bool StrikeDataCheck::CheckRow(const StrikeData& row, const TextRow* text, std::string& error) {
    struct Rule {
        const char* name;
        bool zeroAllowed;
        const char* why;
    };
    for (Rule rule : {Rule{"FireReload", false, "a strike would charge a level every step"},
                      Rule{"Velosity", true, "the plane would fly away from its target"},
                      Rule{"FireRadiusWeapon", false, "its blast would hurt nobody"}}) {
        const float* value = row.Dictionary_Data.Find(rule.name);
        if (!value) {
            const std::string* written = text ? text->Find(rule.name) : nullptr;
            // Missing from both the numbers and the texts means the row doesn't use this value,
            // which passes.
            if (!written) continue;
            error = std::string("\"") + rule.name + "\" is \"" + *written + "\", not a number of 0 or more: " + rule.why;
            return false;
        }
        // Written as a negated comparison so that NaN, for which both comparisons are false,
        // counts as bad.
        const bool bad = rule.zeroAllowed ? !(*value >= 0) : !(*value > 0);
        if (bad) {
            error = std::string("\"") + rule.name + "\" is " + ToStringInvariant(*value) + " (" +
                    (rule.zeroAllowed ? "below 0" : "0 or less") + "): " + rule.why;
            return false;
        }
    }
    return true;
}

int StrikeDataCheck::RemoveBadRows(OrderedMap<std::string, StrikeData>& rows,
                                   const OrderedMap<std::string, TextRow>* texts) {
    OrderedMap<std::string, StrikeData> kept;
    int dropped = 0;
    for (auto& [name, row] : rows) {
        std::string error;
        if (CheckRow(row, texts ? texts->Find(name) : nullptr, error)) {
            // Moving the row out leaves an emptied one in rows, which is harmless because kept
            // replaces the whole map below.
            kept.TryAdd(name, std::move(row));
        } else {
            Log::Error("strike table: row \"" + name + "\" " + error + "; the kind is left out");
            ++dropped;
        }
    }
    rows = std::move(kept);
    return dropped;
}
