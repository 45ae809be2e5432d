// The shell towers' rows: the shipped ones build, and a shot count below 1 (the divisor of each
// shell's power) keeps a kind from being offered.
#include <gtest/gtest.h>

#include <string>

#include "TowerFixture.h"
#include "core/TowerDataCheck.h"

namespace {

// The shipped row of a kind, with one value changed (or removed with a null text).
TowerData ShippedRow(const std::string& kind, const char* name = nullptr, const char* text = nullptr) {
    auto table = DataManager::GetDoubleDictionaryFromXml(ShippedTowerTable(), "TowerData.xml");
    TowerData data;
    data.Name = kind;
    if (const auto* row = table.Find(kind))
        for (const auto& [key, value] : *row) data.Dictionary_Data.Add(key, value);
    if (name) {
        data.Dictionary_Data.Remove(name);
        if (text) data.Dictionary_Data.Add(name, text);
    }
    return data;
}

TEST(ShellTowerRows, TheShippedRowsOfTheShellTowersBuild) {
    RegisterTowerKinds();
    for (const char* kind : {"TOWER_ROCKET_LAUNCHER", "TOWER_HOWITZER", "TOWER_TORNADO"}) {
        SCOPED_TRACE(kind);
        std::string error;
        EXPECT_TRUE(TowerDataCheck::CheckRow(ShippedRow(kind), error)) << error;
    }
}

TEST(ShellTowerRows, AShotCountBelowOneIsRefused) {
    RegisterTowerKinds();
    struct Case {
        const char* text;
        bool accepted;
    };
    for (const Case& c : {Case{"0", false}, Case{"0.5", false}, Case{"-2", false}, Case{"1", true}, Case{"3", true}}) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(TowerDataCheck::CheckRow(ShippedRow("TOWER_TORNADO", "CountShots", c.text), error), c.accepted);
        if (!c.accepted) {
            EXPECT_NE(error.find("CountShots"), std::string::npos) << error;
        }
    }
}

TEST(ShellTowerRows, AKindLackingAValueItsShellsReadIsRefused) {
    RegisterTowerKinds();
    struct Case {
        const char* kind;
        const char* value;
    };
    for (const Case& c : {Case{"TOWER_ROCKET_LAUNCHER", "FireReloadVolley"}, Case{"TOWER_ROCKET_LAUNCHER", "WeaponVelosity"},
                          Case{"TOWER_HOWITZER", "WeaponVelosity"}, Case{"TOWER_TORNADO", "CountShots"},
                          Case{"TOWER_TORNADO", "HomingMissiles"}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.value);
        std::string error;
        EXPECT_FALSE(TowerDataCheck::CheckRow(ShippedRow(c.kind, c.value), error));
        EXPECT_NE(error.find(c.value), std::string::npos) << error;
    }
    // A blast radius is tested by the shells themselves: without it they explode harmlessly.
    std::string error;
    EXPECT_TRUE(TowerDataCheck::CheckRow(ShippedRow("TOWER_HOWITZER", "FireRadiusWeapon"), error)) << error;
}

}  // namespace
