// The forces a tower row hands to its hits: refused below 0 at load, as a negative value would
// heal or walk enemies backwards for the whole level.
#include <gtest/gtest.h>

#include <string>

#include "core/OrderedMap.h"
#include "core/TowerData.h"
#include "core/TowerDataCheck.h"
#include "engine/Log.h"

namespace {

// A complete row of a spraying tower: every base value and every value the flame-thrower and the
// nitrogen tower read, with one value set by the case.
TowerData SprayRow(const std::string& kind, const std::string& name, const std::string& text) {
    // The price is set in its typed field and again as text among the columns, the same shape the
    // table copy produces.
    TowerData data;
    data.Name = kind;
    data.Price = 60;
    for (auto [key, value] :
         {std::pair<const char*, const char*>{"Price", "60"}, {"FireRadius", "5"}, {"isRotateTower", "1"},
          {"HellFireReload", "30"}, {"HellFireTime", "5"}, {"baseRadius", "1.625"}, {"FireReload", "0.1"},
          {"UpgradeTimeDefaultSec", "2"}, {"Power", "0.5"}, {"ArmorDestructionForce", "1"},
          {"BurningLifeTime", "2"}, {"BurningPower", "0.4"}, {"FireRadiusWeapon", "1.5"},
          {"FrozenVelosityCoeff", "0.55"}, {"FrozenTime", "0.5"}})
        data.Dictionary_Data.Add(key, value);
    // Set last and through the index operator, so the case's text replaces the default that the
    // loop has just added under that name.
    data.Dictionary_Data[name] = text;
    return data;
}

// Zero is the lowest value accepted. "-0" passes as well, because negative zero does not compare
// as less than zero. The bound also covers ArmorDestructionForce.
TEST(TowerRowForces, ABurningPowerOrFrozenSpeedFactorBelowZeroIsRefused) {
    struct Case {
        const char* kind;
        const char* name;
        const char* text;
        bool ok;
    };
    for (const Case& c : {Case{"TOWER_FLAMETHROWER", "BurningPower", "0.4", true},
                          Case{"TOWER_FLAMETHROWER", "BurningPower", "0", true},
                          Case{"TOWER_FLAMETHROWER", "BurningPower", "-1", false},
                          Case{"TOWER_FLAMETHROWER", "BurningPower", "-0", true},
                          Case{"TOWER_NITROGEN", "FrozenVelosityCoeff", "0.55", true},
                          Case{"TOWER_NITROGEN", "FrozenVelosityCoeff", "0", true},
                          Case{"TOWER_NITROGEN", "FrozenVelosityCoeff", "-2", false},
                          Case{"TOWER_NITROGEN", "ArmorDestructionForce", "-1", false}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.name + " = " + c.text);
        std::string error;
        // CheckRow returns the verdict and gives the reason through its second argument, which
        // must stay empty for an accepted row.
        EXPECT_EQ(TowerDataCheck::CheckRow(SprayRow(c.kind, c.name, c.text), error), c.ok) << error;
        if (!c.ok) {
            // The message has to name the offending value, so a row refused for some other reason
            // does not pass as a success here.
            EXPECT_NE(error.find(std::string("\"") + c.name + "\" is below 0"), std::string::npos) << error;
        } else {
            EXPECT_TRUE(error.empty()) << error;
        }
    }
}

// Starts with one bad and one good kind. The call returns how many kinds it removed and logs one
// error for the removed one, leaving the other in the map.
TEST(TowerRowForces, OnlyTheKindWithTheNegativeForceIsTakenOut) {
    OrderedMap<std::string, TowerData> towers;
    towers.Add("TOWER_FLAMETHROWER", SprayRow("TOWER_FLAMETHROWER", "BurningPower", "-1"));
    towers.Add("TOWER_NITROGEN", SprayRow("TOWER_NITROGEN", "FrozenVelosityCoeff", "0.55"));
    Log::SetQuiet(true);
    // The error counter is cumulative, so the count before the call is kept and subtracted.
    int errors = Log::ErrorCount();
    EXPECT_EQ(TowerDataCheck::RemoveIncompleteKinds(towers), 1);
    int logged = Log::ErrorCount() - errors;
    // There is no fixture here to restore the log. The EXPECT checks do not leave the function
    // early, so this line is still reached when the removal count is wrong.
    Log::SetQuiet(false);
    EXPECT_EQ(logged, 1);
    EXPECT_FALSE(towers.Contains("TOWER_FLAMETHROWER"));
    EXPECT_TRUE(towers.Contains("TOWER_NITROGEN"));
}

}  // namespace
