// The tower rows at load: how a value text reads, which rows a tower can be built from, and that
// the shipped table offers every kind at its built-in price.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TowerFixture.h"
#include "core/TowerDataCheck.h"
#include "core/TowerPriceTable.h"

namespace {

TEST(TowerValues, ReadPlainDecimalsThenWholeNumbersThenFlags) {
    struct Case {
        const char* text;
        bool reads;
        float value;
    };
    // Signs and surrounding spaces are accepted for whole numbers but not for decimals: "-3" and "
    // 7" read, "-0.5" and " 6.5" do not. Exponents and decimal commas are refused, and flags read
    // in any of the letter cases tried here.
    for (const Case& c : {Case{"6.5", true, 6.5f}, Case{"50", true, 50}, Case{"True", true, 1}, Case{"false", true, 0},
                          Case{"TRUE", true, 1}, Case{" 7", true, 7}, Case{"-3", true, -3}, Case{"+4 ", true, 4},
                          Case{".5", true, 0.5f}, Case{"1e3", false, 0}, Case{"-0.5", false, 0}, Case{"1,5", false, 0},
                          Case{"", false, 0}, Case{"yes", false, 0}, Case{" 6.5", false, 0}}) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // None of the cases expects -99, so a call that reports success without storing a value
        // fails.
        float value = -99;
        EXPECT_EQ(TowerDataCheck::ParseValue(c.text, value), c.reads);
        // What a refused text leaves in value is not checked, so callers should go by the result.
        if (c.reads) {
            EXPECT_FLOAT_EQ(value, c.value);
        }
    }
}

// A complete machine-gun row, changed by one value per case.
TowerData GunRow(const std::string& name = "", const std::string& text = "", bool remove = false) {
    // The price is held twice, as a number in Price and as text in the dictionary; a changed value
    // from the arguments reaches only the dictionary.
    TowerData data;
    data.Name = "TOWER_MACHINE_GUN";
    data.Price = 20;
    // The first pair spells out its type, from which the list's type is deduced; the other braces
    // then convert to it.
    for (auto [key, value] : {std::pair<const char*, const char*>{"Price", "20"}, {"FireRadius", "7"},
                              {"FireRadiusInside", "0"}, {"isRotateTower", "1"}, {"HellFireReload", "30"},
                              {"HellFireTime", "5"}, {"baseRadius", "1.625"}, {"FireReload", "0.2"},
                              {"UpgradeTimeDefaultSec", "2"}, {"Power", "5"}, {"ArmorDestructionForce", "1"}})
        data.Dictionary_Data.Add(key, value);
    // An empty name gives the complete row. Otherwise the old entry is taken out before the new
    // one is added, and with remove set it stays out and text is ignored.
    if (!name.empty()) {
        data.Dictionary_Data.Remove(name);
        if (!remove) data.Dictionary_Data.Add(name, text);
    }
    return data;
}

TEST(TowerRows, AKindIsRefusedWhenItsRowLacksAValueItReadsOrHoldsANegativeOne) {
    // These two are needed by this kind on top of what the check asks for by itself, such as
    // FireRadius. Without this call a row lacking Power would not be refused on that account.
    TowerDataCheck::SetKindValues("TOWER_MACHINE_GUN", {"Power", "ArmorDestructionForce"});
    struct Case {
        const char* name;
        const char* text;
        bool remove;
        bool ok;
        const char* reason;
    };
    // The limits differ by value: a force of 0 is accepted and -1 is not, while an upgrade time
    // has to be above 0. FireRadiusInside is the one value here that may be absent. "1e3" is
    // refused because the value reader takes no exponents.
    for (const Case& c : {Case{"", "", false, true, ""},
                          Case{"FireRadius", "", true, false, "has no value \"FireRadius\""},
                          Case{"isRotateTower", "", true, false, "has no value \"isRotateTower\""},
                          Case{"HellFireReload", "", true, false, "\"HellFireReload\""},
                          Case{"HellFireTime", "", true, false, "\"HellFireTime\""},
                          Case{"baseRadius", "", true, false, "\"baseRadius\""},
                          Case{"FireReload", "", true, false, "\"FireReload\""},
                          Case{"UpgradeTimeDefaultSec", "", true, false, "\"UpgradeTimeDefaultSec\""},
                          Case{"Price", "", true, false, "\"Price\""},
                          Case{"Power", "", true, false, "has no value \"Power\""},
                          Case{"FireRadiusInside", "", true, true, ""},
                          Case{"FireRadius", "1e3", false, false, "does not read"},
                          Case{"ArmorDestructionForce", "-1", false, false, "\"ArmorDestructionForce\" is below 0"},
                          Case{"ArmorDestructionForce", "0", false, true, ""},
                          Case{"FireReload", "-1", false, false, "below 0"},
                          Case{"UpgradeTimeDefaultSec", "0", false, false, "not above 0"}}) {
        SCOPED_TRACE(std::string(c.name) + " = \"" + c.text + "\"");
        std::string error;
        EXPECT_EQ(TowerDataCheck::CheckRow(GunRow(c.name, c.text, c.remove), error), c.ok);
        // An empty reason is found at position 0 of any text, so accepted rows pass here whatever
        // error holds.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(TowerRows, IncompleteKindsAreLeftOutAndLogged) {
    OrderedMap<std::string, TowerData> towers;
    TowerData laser = GunRow();
    laser.Name = "TOWER_LAZER";
    laser.Price = 40;
    // Changed along with the number above, so that the row's two prices agree and the laser is a
    // complete row.
    laser.Dictionary_Data["Price"] = "40";
    // Only this row is incomplete, so exactly one kind should go and one error be logged.
    towers.Add("TOWER_MACHINE_GUN", GunRow("baseRadius", "", true));
    towers.Add("TOWER_LAZER", laser);
    // Silences the expected message. Errors are still counted while quiet, which the check of the
    // count relies on.
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    // The result is the number of kinds taken out of the map, which is changed in place.
    EXPECT_EQ(TowerDataCheck::RemoveIncompleteKinds(towers), 1);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    // Switched back on so that errors in later tests are shown again.
    Log::SetQuiet(false);
    EXPECT_FALSE(towers.Contains("TOWER_MACHINE_GUN"));
    EXPECT_TRUE(towers.Contains("TOWER_LAZER"));
}

using ShippedTowers = TowerLevelTest;

TEST_F(ShippedTowers, EveryShippedKindIsOfferedAndSellsForNoMoreThanItCost) {
    // The built-in price table has no entry for the command post, hence the 1 added.
    EXPECT_EQ(manager->Dictionary_TowerData.size(), TowerPriceTable::Entries().size() + 1) << "with the command post";
    for (const auto& [kind, price] : TowerPriceTable::Entries()) {
        SCOPED_TRACE(kind);
        const TowerData* data = manager->Dictionary_TowerData.Find(kind);
        // Find gives a null pointer for a kind that is not offered, so the test stops before
        // reading its price.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Price, price) << "placing price and built-in price differ";
    }
    for (const char* kind : {"TOWER_MACHINE_GUN", "TOWER_LAZER", "TOWER_COMMAND_POST"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(manager->Dictionary_TowerTemplate.at(kind), kind);
        Tower* tower = Built(kind, {0, 0});
        // The price paid is cut to a whole number before the comparison, as the sale price is held
        // against whole money.
        EXPECT_LE(tower->getPriceSale(), static_cast<int>(tower->CurrentValue("Price")));
        tower->sellTower();
        // Every kind is built on the same spot, so the sold tower gets some steps before the next
        // one is placed.
        Steps(20);
    }
}

TEST_F(ShippedTowers, ATowerTableWithAnIncompleteRowDoesNotOfferThatKind) {
    std::string table = ShippedTowerTable();
    // find stops at the first match, so this depends on no earlier row having the same power.
    size_t at = table.find("<Power>16</Power>");  // the laser's
    // If the shipped values change, the test stops here with a clear failure; erase would throw on
    // a position of npos.
    ASSERT_NE(at, std::string::npos);
    table.erase(at, std::string("<Power>16</Power>").size());
    size_t force = table.find("<ArmorDestructionForce>1</ArmorDestructionForce>");  // the machine gun's
    ASSERT_NE(force, std::string::npos);
    // The two rows are spoiled in different ways: the laser lacks a value, and the machine gun
    // holds a negative one.
    table.replace(force, std::string("<ArmorDestructionForce>1</ArmorDestructionForce>").size(),
                  "<ArmorDestructionForce>-1</ArmorDestructionForce>");
    // The table has to be replaced before Startup, which builds the list of offered kinds from it.
    dataManager->Dictionary_TowerData = DataManager::GetDoubleDictionaryFromXml(table, "TowerData.xml");
    Log::SetQuiet(true);
    manager->Startup();
    Log::SetQuiet(false);
    EXPECT_FALSE(manager->Dictionary_TowerData.Contains("TOWER_LAZER"));
    EXPECT_FALSE(manager->Dictionary_TowerData.Contains("TOWER_MACHINE_GUN"));
    EXPECT_FALSE(manager->Dictionary_TowerTemplate.Contains("TOWER_LAZER"));
    // A kind whose row was left alone is still offered, so one bad row does not cost the others.
    EXPECT_TRUE(manager->Dictionary_TowerData.Contains("TOWER_NITROGEN"));
    // A tower of a kind not offered cannot start: no half-built tower stands on the map.
    GameObject* object = Templates::Instantiate("TOWER_LAZER", {0, 0});
    Tower* laser = object->GetComponent<Tower>();
    // The template can still be instantiated; it is Init that refuses. The throw has to come
    // before the canvas and the radar line are made, which the two null checks confirm.
    EXPECT_THROW(laser->Init(), std::out_of_range);
    EXPECT_EQ(laser->CanvasTowerObject.Get(), nullptr);
    EXPECT_EQ(laser->radarLine.Get(), nullptr);
}

TEST_F(ShippedTowers, APrioritySlotWithoutAnIconIsBlank) {
    using P = SEARCH_TARGET_PRIMARY;
    EXPECT_EQ(manager->TargetPriorityIcon(P::UNIT_ENEMY_GROUND), "tower_target_ground");
    EXPECT_EQ(manager->TargetPriorityIcon(P::UNIT_ENEMY_AIR), "tower_target_air");
    EXPECT_EQ(manager->TargetPriorityIcon(P::UNIT_ENEMY_SEA), "tower_target_sea");
    // The last of these is a bare number cast to the enum. Such a value has to give an empty name
    // too, not an exception.
    for (P kind : {P::UNKNOWN, P::TOWER_ENEMY, P::MISSLE_ENEMY, static_cast<P>(17)})
        EXPECT_EQ(manager->TargetPriorityIcon(kind), "") << static_cast<int>(kind);
}

}  // namespace
