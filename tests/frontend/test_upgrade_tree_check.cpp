// The upgrade tree checked against the player's upgrade states and the star prices before the
// upgrade scene uses them: missing, unknown and misordered states are mended in the chain's own
// rule, and only whole star prices of at least 0 are offered.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "frontend/UpgradeTreeCheck.h"

namespace {

using Chain = std::vector<std::pair<std::string, std::string>>;

// A tree of kinds with "UPGRADE_1" .. "UPGRADE_n".
UpgradeTreeCheck::Tree Tree(const std::vector<std::pair<std::string, int>>& kinds) {
    UpgradeTreeCheck::Tree tree;
    // The order of adding is the chain's order, which MendStates follows. A kind with count 0 gets
    // no entry, as tree[kind] is reached only inside the inner loop.
    for (const auto& [kind, count] : kinds)
        for (int n = 1; n <= count; ++n) tree[kind].Dictionary_UpgradeData.Add("UPGRADE_" + std::to_string(n), {});
    return tree;
}

// Keeps the order given, so a test can store a chain out of order.
SerializableDictionary<std::string, std::string> States(const Chain& chain) {
    SerializableDictionary<std::string, std::string> states;
    for (const auto& [upgrade, state] : chain) states.Add(upgrade, state);
    return states;
}

// Back to a vector, whose comparison checks order as well as content, so a misordered chain fails.
Chain Entries(const SerializableDictionary<std::string, std::string>& states) {
    Chain chain;
    for (const auto& [upgrade, state] : states) chain.emplace_back(upgrade, state);
    return chain;
}

// Silences the log for one scope, also when an ASSERT leaves the test early. The destructor
// switches the log on again rather than restoring the earlier setting, so two of them must not be
// nested.
struct QuietLog {
    QuietLog() { Log::SetQuiet(true); }
    ~QuietLog() { Log::SetQuiet(false); }
};

}  // namespace

// Here open means bought, close the next to buy and locked the rest. A missing or unknown state
// becomes close if all before it are open, else locked: open, missing, locked gives open, close,
// locked, while close, locked, missing ends in locked.
TEST(UpgradeTreeCheck, MendsEachChainInTheTreesOrderAndKeepsWhatTheTreeDoesNotKnow) {
    QuietLog quiet;
    struct Case {
        const char* what;
        Chain stored;
        bool changed;
        Chain expected;
    };
    const char* U1 = "UPGRADE_1";
    const char* U2 = "UPGRADE_2";
    const char* U3 = "UPGRADE_3";
    for (const Case& c : {
             Case{"a sound chain is left alone", {{U1, "open"}, {U2, "close"}, {U3, "locked"}}, false,
                  {{U1, "open"}, {U2, "close"}, {U3, "locked"}}},
             Case{"no states at all: the chain starts afresh", {}, true, {{U1, "close"}, {U2, "locked"}, {U3, "locked"}}},
             Case{"the next to buy is missing", {{U1, "open"}, {U3, "locked"}}, true,
                  {{U1, "open"}, {U2, "close"}, {U3, "locked"}}},
             Case{"a missing state after the next to buy stays locked", {{U1, "close"}, {U2, "locked"}}, true,
                  {{U1, "close"}, {U2, "locked"}, {U3, "locked"}}},
             Case{"after every bought one", {{U1, "open"}, {U2, "open"}}, true, {{U1, "open"}, {U2, "open"}, {U3, "close"}}},
             Case{"an unknown state is replaced", {{U1, "OPEN"}, {U2, "locked"}, {U3, "locked"}}, true,
                  {{U1, "close"}, {U2, "locked"}, {U3, "locked"}}},
             Case{"out of order: put in the tree's order", {{U2, "close"}, {U1, "open"}, {U3, "locked"}}, true,
                  {{U1, "open"}, {U2, "close"}, {U3, "locked"}}},
             Case{"an upgrade the tree lacks is kept after the tree's", {{"UPGRADE_9", "open"}, {U1, "close"}, {U2, "locked"}, {U3, "locked"}},
                  true, {{U1, "close"}, {U2, "locked"}, {U3, "locked"}, {"UPGRADE_9", "open"}}},
         }) {
        SCOPED_TRACE(c.what);
        UpgradeTreeCheck::States states;
        // An empty case leaves the kind out of the states altogether instead of adding an empty
        // chain.
        if (!c.stored.empty()) states.Add("TOWER_LAZER", States(c.stored));
        EXPECT_EQ(UpgradeTreeCheck::MendStates(Tree({{"TOWER_LAZER", 3}}), states), c.changed);
        ASSERT_TRUE(states.Contains("TOWER_LAZER"));
        EXPECT_EQ(Entries(states.at("TOWER_LAZER")), c.expected);
    }
}

// STRIKE_NAPALM is only in the tree and gets a fresh chain, STRIKE_OLD is only in the states and
// stays, and TOWER_LAZER is sound in both and stays.
TEST(UpgradeTreeCheck, AKindMissingFromTheStatesIsAddedAndAKindTheTreeLacksIsKeptUntouched) {
    QuietLog quiet;
    UpgradeTreeCheck::States states;
    states.Add("STRIKE_OLD", States({{"UPGRADE_1", "open"}}));
    states.Add("TOWER_LAZER", States({{"UPGRADE_1", "open"}, {"UPGRADE_2", "close"}}));
    const auto tree = Tree({{"TOWER_LAZER", 2}, {"STRIKE_NAPALM", 2}});
    EXPECT_TRUE(UpgradeTreeCheck::MendStates(tree, states));
    EXPECT_EQ(Entries(states.at("STRIKE_NAPALM")), (Chain{{"UPGRADE_1", "close"}, {"UPGRADE_2", "locked"}}));
    EXPECT_EQ(Entries(states.at("STRIKE_OLD")), (Chain{{"UPGRADE_1", "open"}}));
    EXPECT_EQ(Entries(states.at("TOWER_LAZER")), (Chain{{"UPGRADE_1", "open"}, {"UPGRADE_2", "close"}}));
    // Once mended there is nothing more to mend.
    EXPECT_FALSE(UpgradeTreeCheck::MendStates(tree, states));
}

TEST(UpgradeTreeCheck, OnlyWholeStarPricesOfAtLeastZeroAreOffered) {
    QuietLog quiet;
    struct Case {
        const char* text;
        bool offered;
        int price;
    };
    // 99999999999 is a whole number but exceeds 2147483647, the most a 32-bit int holds, so it
    // must be refused rather than cut. The price given for a refused case is not compared.
    for (const Case& c : {Case{"3", true, 3}, Case{"0", true, 0}, Case{"12", true, 12}, Case{"-1", false, 0},
                          Case{"2.5", false, 0}, Case{"three", false, 0}, Case{"", false, 0},
                          Case{"99999999999", false, 0}}) {
        SCOPED_TRACE(c.text);
        UpgradeTreeCheck::PriceTable table;
        table["TOWER_LAZER"]["UPGRADE_1"] = c.text;
        const auto prices = UpgradeTreeCheck::CheckPrices(Tree({{"TOWER_LAZER", 1}}), table);
        // A refused price shows as a missing entry, not as 0, because 0 is a valid price.
        const int* price = prices.at("TOWER_LAZER").Find("UPGRADE_1");
        ASSERT_EQ(price != nullptr, c.offered);
        if (price) EXPECT_EQ(*price, c.price);
    }
    // A row or a column the table lacks: not offered, the others are.
    UpgradeTreeCheck::PriceTable table;
    // The table holds this one price only: UPGRADE_1 of TOWER_LAZER and the whole STRIKE_NAPALM
    // kind are missing from it.
    table["TOWER_LAZER"]["UPGRADE_2"] = "4";
    const auto prices = UpgradeTreeCheck::CheckPrices(Tree({{"TOWER_LAZER", 2}, {"STRIKE_NAPALM", 1}}), table);
    EXPECT_EQ(prices.at("TOWER_LAZER").Find("UPGRADE_1"), nullptr);
    EXPECT_EQ(*prices.at("TOWER_LAZER").Find("UPGRADE_2"), 4);
    // A kind without a row still gets an entry, an empty one, so at() finds it.
    EXPECT_TRUE(prices.at("STRIKE_NAPALM").empty());
}
