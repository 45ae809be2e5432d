/*
 * Checks the upgrade tree against the player's stored states and the price table, taking the tree
 * as the authority on which upgrades exist and in what order. MendStates rewrites the states in
 * place and reports whether they differ from before; CheckPrices builds a new table of usable
 * prices and leaves its inputs alone.
 */
#include "frontend/UpgradeTreeCheck.h"

#include "engine/Culture.h"
#include "engine/Log.h"

namespace {

std::string Named(const std::string& kind, const std::string& upgrade) {
    return "\"" + kind + "\" \"" + upgrade + "\"";
}

}  // namespace

bool UpgradeTreeCheck::IsKnownState(const std::string& state) {
    return state == LOCKED || state == CLOSE || state == OPEN;
}

bool UpgradeTreeCheck::MendStates(const Tree& tree, States& states) {
    bool changed = false;
    for (const auto& [kind, chain] : tree) {
        // A kind without upgrades has no order to restore, so its stored states stay as they are.
        if (chain.Dictionary_UpgradeData.empty()) continue;
        if (!states.Contains(kind))
            Log::Error("upgrade states: no states for \"" + kind + "\", which the upgrade tree has; its chain starts afresh");
        // Comes after the test above, because this access gives a missing kind an empty entry.
        SerializableDictionary<std::string, std::string>& old = states[kind];
        SerializableDictionary<std::string, std::string> mended;
        // The next to buy is the first state after the "open" ones, when no "close" came before.
        bool nextToBuy = true;
        for (const auto& [upgrade, data] : chain.Dictionary_UpgradeData) {
            const std::string* stored = old.Find(upgrade);
            std::string state;
            if (stored && IsKnownState(*stored)) {
                state = *stored;
            } else {
                // With "open" stored for the first of three upgrades and nothing for the others,
                // the second becomes "close" and the third "locked".
                state = nextToBuy ? CLOSE : LOCKED;
                // A kind with no stored states is filled without a line per upgrade.
                if (old.size() > 0)
                    Log::Error("upgrade states: " + Named(kind, upgrade) +
                               (stored ? " holds \"" + stored->substr(0, 40) + "\", no state" : std::string(" has no state")) +
                               "; it is \"" + state + "\" now");
            }
            // A stored "locked" ends the run of open ones just as "close" does.
            if (state != OPEN) nextToBuy = false;
            mended.Add(upgrade, state);
        }
        for (const auto& [upgrade, state] : old)
            if (!chain.Dictionary_UpgradeData.Contains(upgrade)) {
                Log::Warning("upgrade states: " + Named(kind, upgrade) + " is no upgrade of the tree; kept, unused");
                mended.Add(upgrade, state);
            }
        // Buying closes the state after the bought one in the stored order, so that order must be the tree's.
        if (mended.entries() != old.entries()) changed = true;
        // The old states are still needed for the comparison above, so they are replaced last.
        old = std::move(mended);
    }
    for (const auto& [kind, chain] : states)
        if (!tree.Contains(kind)) Log::Warning("upgrade states: \"" + kind + "\" is no kind of the upgrade tree; kept, unused");
    return changed;
}

UpgradeTreeCheck::Prices UpgradeTreeCheck::CheckPrices(const Tree& tree, const PriceTable& table) {
    Prices prices;
    for (const auto& [kind, chain] : tree) {
        const auto* row = table.Find(kind);
        // Created before any price is known, so a kind without usable prices still has an empty
        // entry.
        auto& kindPrices = prices[kind];
        for (const auto& [upgrade, data] : chain.Dictionary_UpgradeData) {
            // A kind missing from the table gives null for each of its upgrades, which are then
            // logged one by one.
            const std::string* text = row ? row->Find(upgrade) : nullptr;
            int price = 0;
            if (!text) {
                Log::Error("upgrade tree: " + Named(kind, upgrade) + " has no star price in the price table; it cannot be bought");
            } else if (!TryParseIntInvariant(*text, price) || price < 0) {
                Log::Error("upgrade tree: " + Named(kind, upgrade) + " has the star price \"" + text->substr(0, 40) +
                           "\", no whole number of at least 0; it cannot be bought");
            } else {
                // Zero is accepted: "0" is stored as a price, while "-1" is logged and left out.
                kindPrices.Add(upgrade, price);
            }
        }
    }
    return prices;
}
