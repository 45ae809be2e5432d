// Which saved tower records a level can take back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "towers/TowerSaveHooks.h"

namespace {

// Gives CheckRecord the times it measures a record against: with the 2 s default, an upgrade from
// stage 2 lasts 16 s in all, the figure the fault text below quotes, and a reload of 30 s is taken
// as a full one.
TowerData GunRow() {
    TowerData row;
    row.Name = "TOWER_MACHINE_GUN";
    row.Dictionary_Data["UpgradeTimeDefaultSec"] = "2";
    row.Dictionary_Data["HellFireReload"] = "30";
    return row;
}

// The accepted record that the cases start from. It has to pass by itself, since a fault of its
// own would fail the cases that expect none and could hide the fault another case is about.
TowerSaveRecord WorkingGun() {
    TowerSaveRecord r;
    r.name = "TOWER_MACHINE_GUN";
    r.status = UnitStatus::Working;
    r.UpgradeStage = 2;
    r.ReloadHellFireTimeLeft = 12.5f;
    r.DamageLog = 300;
    r.position = {10, -20};
    r.angle = 45;
    r.MountEulerAngles = 200;
    return r;
}

// Runs each case on a 64 by 64 map with 5 as the last stage. The map is centred on the origin, so
// a coordinate of 32 is still taken and 32.5 is off it. Several accepted cases sit right at a
// limit: 16 s of upgrade left passes, 16.5 s does not.
TEST(TowerSaveRecord, ARecordOfAPlacedTowerIsTakenAndEachStateItCannotHaveIsNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(TowerSaveRecord&)> change;
        const char* fault;  // empty: taken
    };
    const Case cases[] = {
        {"a working tower", [](TowerSaveRecord&) {}, ""},
        {"a construction with time left",
         [](TowerSaveRecord& r) {
             // Stage -1 is a tower not built yet, so this upgrade is its construction; -2 is
             // refused further down.
             r.status = UnitStatus::Upgrade;
             r.UpgradeStage = -1;
             r.UpgradeTimeLeft = 2;
         },
         ""},
        {"an upgrade just requested (no time yet)", [](TowerSaveRecord& r) { r.status = UnitStatus::Upgrade; }, ""},
        {"an upgrade to stage 3 with all its 16 s",
         [](TowerSaveRecord& r) {
             r.status = UnitStatus::Upgrade;
             r.UpgradeTimeLeft = 16;
         },
         ""},
        {"a tower at the last stage", [](TowerSaveRecord& r) { r.UpgradeStage = 5; }, ""},
        {"a full hell-fire reload", [](TowerSaveRecord& r) { r.ReloadHellFireTimeLeft = 30; }, ""},
        {"a reload count just below 0", [](TowerSaveRecord& r) { r.reloadCount = -0.01f; }, ""},
        {"a tower on the map's edge", [](TowerSaveRecord& r) { r.position = {32, -32}; }, ""},
        {"no angles",
         [](TowerSaveRecord& r) {
             r.angle.reset();
             r.MountEulerAngles.reset();
         },
         ""},
        {"an upgrade longer than its stage's",
         [](TowerSaveRecord& r) {
             r.status = UnitStatus::Upgrade;
             r.UpgradeTimeLeft = 16.5f;
         },
         "longer than the whole upgrade (16 s)"},
        {"a negative upgrade time",
         [](TowerSaveRecord& r) {
             r.status = UnitStatus::Upgrade;
             r.UpgradeTimeLeft = -1;
         },
         "UpgradeTimeLeft -1 is negative"},
        {"a removed tower", [](TowerSaveRecord& r) { r.status = UnitStatus::Remove; }, "status Remove"},
        {"a disabled tower", [](TowerSaveRecord& r) { r.status = UnitStatus::Disable; }, "status Disable"},
        {"a stage below unbuilt", [](TowerSaveRecord& r) { r.UpgradeStage = -2; }, "UpgradeStage -2"},
        {"a negative reload", [](TowerSaveRecord& r) { r.ReloadHellFireTimeLeft = -3; }, "is negative"},
        {"a negative damage total", [](TowerSaveRecord& r) { r.DamageLog = -1; }, "damagelog -1"},
        {"a point off the map", [](TowerSaveRecord& r) { r.position = {10, 32.5f}; }, "off the map of 64 by 64"},
        {"a heading that is no number", [nan](TowerSaveRecord& r) { r.angle = nan; }, "\"angle\" is not a finite"},
        {"a mount angle that is no number", [inf](TowerSaveRecord& r) { r.MountEulerAngles = inf; },
         "\"Mount.eulerAngles\" is not a finite"},
        {"a position that is no number", [nan](TowerSaveRecord& r) { r.position.x = nan; }, "\"position.x\" is not a finite"},
        {"an endless damage total", [inf](TowerSaveRecord& r) { r.DamageLog = inf; }, "\"damagelog\" is not a finite"},
        {"an upgrade time that is no number",
         [nan](TowerSaveRecord& r) {
             // NaN fails every ordered comparison, so tests such as below 0 or above 16 would let
             // it through. The expected text makes sure that the finite check is the one that
             // answered.
             r.status = UnitStatus::Upgrade;
             r.UpgradeTimeLeft = nan;
         },
         "\"UpgradeTimeLeft\" is not a finite"},
    };
    const TowerData row = GunRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new record for each case, so that one case's change does not reach the next.
        TowerSaveRecord r = WorkingGun();
        c.change(r);
        std::string fault = TowerSaveHooks::CheckRecord(r, row, {64, 64}, 5);
        if (*c.fault == '\0') {
            EXPECT_EQ(fault, "");
        } else {
            // A fragment is enough, so the wording around it may change; the whole message is
            // printed when the search fails.
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        }
    }
}

// An empty row gives no upgrade or reload length to compare with, so 1000 s passes for both times,
// while the same record is refused against GunRow. The last check asks for some fault, not for
// which time it names.
TEST(TowerSaveRecord, WithoutTheRowsTimesOnlyTheSignOfTheTimesIsChecked) {
    TowerData row;
    TowerSaveRecord r = WorkingGun();
    r.status = UnitStatus::Upgrade;
    r.UpgradeTimeLeft = 1000;
    r.ReloadHellFireTimeLeft = 1000;
    EXPECT_EQ(TowerSaveHooks::CheckRecord(r, row, {64, 64}, 5), "");
    EXPECT_NE(TowerSaveHooks::CheckRecord(r, GunRow(), {64, 64}, 5), "");
}

}  // namespace
