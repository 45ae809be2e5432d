// The towers in a real level's per-wave save: what is written, what a continue brings back, and
// what becomes of tower entries the level cannot take.
#include "TowerSaveFixture.h"

#include <cmath>

#include "engine/scene/LineRenderer.h"
#include "level/LevelSaveDocument.h"

namespace {

const char* const kGun = "TOWER_MACHINE_GUN";
const char* const kLaser = "TOWER_LAZER";

// The stored save of a wave of the test level, as the level reads it.
LevelSaveDocument StoredSave(DataManager& dm, int wave) {
    LevelSaveDocument save;
    std::string error;
    const std::string text = dm.LoadPrefs(dm.GetLevelSaveName(TowerSaveTest::kLevel, wave), "");
    EXPECT_EQ(LevelSaveDocument::Read(text, save, error), LevelSaveDocument::ReadResult::Read) << error;
    return save;
}

// What a save keeps of a tower's dump and what follows from it: not its shots and target (searched
// afresh), its hell-fire state (restarted from its reload), its drawn turret (it starts at its
// heading) or a kind's own passing state.
nlohmann::json Kept(const nlohmann::json& dump) {
    nlohmann::json kept = nlohmann::json::object();
    for (const char* field : {"UnitName", "UniqueName", "status", "VirtualPosition", "VirtualAngle", "UpgradeStage",
                              "UpgradeTimeLeft", "StatusUpgrade", "ReloadHellFireTimeLeft", "AutoHellFire",
                              "typeSearchTarget", "reloadCount", "DamageLog", "FireRadius", "HellFireReload", "values",
                              "SearchTargetTypeList", "mountAngle"})
        if (dump.contains(field)) kept[field] = dump[field];
    return kept;
}

TEST_F(TowerSaveTest, AWaveThreeSaveBringsBackTowersBuildingUpgradingAndAtStageThreeAsTheyWere) {
    LoadLevel();
    // Built before the first wave: constructions and upgrades go on before it is called.
    Tower* veteran = Built(kGun, {6, 6}, 3);
    Tower* upgrading = Built(kLaser, {-6, 6}, 2);
    Tower* ready = Built(kGun, {-6, -6}, 1);
    ASSERT_EQ(veteran->UpgradeStage, 3);
    veteran->AutoHellFire = true;
    veteran->typeSearchTarget = SEARCH_TARGET_TYPE::STRONG;
    veteran->NextTargetTypePriority(0);
    veteran->SetDamageLog(1234.5f);
    upgrading->typeSearchTarget = SEARCH_TARGET_TYPE::NEAREST_PATH;

    level()->ButtonClick_WAVE();
    Step();
    ready->EnableHellFire();  // as the tower improvement item does
    ASSERT_TRUE(RunUntilSaved(2, 3000));
    // The last second of the countdown to wave 2, which with no enemy ends with the save of wave 3.
    while (level()->secondsRemainingToStartWave > 1) Step();
    upgrading->SetUpgradeTower();            // to stage 3: 20 s, still running at the save
    Tower* building = Place(kGun, {6, -6});  // its construction of 2 s runs over the save
    ASSERT_TRUE(RunUntilSaved(3, 3000));

    // What the player had at the save, tower by tower in the registry's order.
    std::vector<nlohmann::json> before;
    for (Tower* t : Towers()) before.push_back(Dump(*t));
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(building->status(), UnitStatus::Upgrade);
    EXPECT_EQ(building->UpgradeStage, -1);
    EXPECT_EQ(upgrading->status(), UnitStatus::Upgrade);
    EXPECT_EQ(ready->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
    EXPECT_GT(veteran->ReloadHellFireTimeLeft, 0);
    EXPECT_LT(veteran->ReloadHellFireTimeLeft, veteran->HellFireReload) << "its reload counts since the first wave";
    const int money = level()->GetMoney();

    LevelSaveDocument save = StoredSave(*dm, 3);
    ASSERT_EQ(save.towers.size(), 4u);
    for (size_t i = 0; i < save.towers.size(); ++i) {
        SCOPED_TRACE(before[i]["UniqueName"].get<std::string>());
        const TowerSaveRecord& saved = save.towers[i];
        EXPECT_EQ(saved.name, before[i]["UnitName"]);
        EXPECT_EQ(static_cast<int>(saved.status), before[i]["status"]);
        EXPECT_EQ(saved.UpgradeStage, before[i]["UpgradeStage"]);
        // The towers take their step after the level's save in the same frame, or before it.
        EXPECT_NEAR(saved.UpgradeTimeLeft, before[i]["UpgradeTimeLeft"].get<float>(), 0.021f);
        EXPECT_NEAR(saved.ReloadHellFireTimeLeft, before[i]["ReloadHellFireTimeLeft"].get<float>(), 0.021f);
        ASSERT_TRUE(saved.angle && saved.MountEulerAngles) << "the kinds have a body and a mount";
        EXPECT_FLOAT_EQ(*saved.angle, before[i]["VirtualAngle"].get<float>());
        EXPECT_FLOAT_EQ(*saved.MountEulerAngles, before[i]["mountAngle"].get<float>());
    }
    EXPECT_TRUE(save.towers[0].AutoHellFire);
    EXPECT_FALSE(save.towers[1].AutoHellFire);
    EXPECT_FLOAT_EQ(save.towers[0].DamageLog, 1234.5f);

    ContinueFrom(3);
    EXPECT_EQ(level()->CurrentWave, 3);
    EXPECT_EQ(level()->GetMoney(), money) << "a restored tower costs nothing";
    std::vector<Tower*> after = Towers();
    ASSERT_EQ(after.size(), 4u);
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(before[i]["UniqueName"].get<std::string>());
        nlohmann::json restored = Dump(*after[i]);
        EXPECT_TRUE(restored["isLoadedGame"].get<bool>());
        // The restore writes back what the save holds; the save is what the tower had then.
        EXPECT_EQ(TowerSaveHooks::RecordOf(*after[i]), save.towers[i]);
        nlohmann::json expected = Kept(before[i]);
        expected["UpgradeTimeLeft"] = save.towers[i].UpgradeTimeLeft;
        expected["ReloadHellFireTimeLeft"] = save.towers[i].ReloadHellFireTimeLeft;
        EXPECT_EQ(Kept(restored), expected);
        if (after[i]->status() == UnitStatus::Upgrade) {
            EXPECT_NEAR(restored["PercentUpgrade"].get<float>(), before[i]["PercentUpgrade"].get<float>(), 0.01f);
        }
        EXPECT_FALSE(after[i]->radarLine->gameObject()->activeSelf()) << "its circles stay hidden";
    }
    // The stage values were applied again stage by stage, as in play.
    EXPECT_FLOAT_EQ(after[0]->FireRadius, 7 * 1.1f * 1.1f * 1.1f);
    EXPECT_FLOAT_EQ(after[0]->Dictionary_CurrentValue.at("Power"), 5 * 8);
    EXPECT_EQ(after[0]->StatusHellFire, HELLFIRE_STATUS::RELOADING);
    EXPECT_EQ(after[2]->StatusHellFire, HELLFIRE_STATUS::AVAILABLE) << "a tower saved ready is ready at once";
    EXPECT_EQ(after[1]->StatusUpgrade, UPGRADE_STATUS::PROCESS);

    // Resumed, the upgrade ends after the time it had left and the construction is finished free.
    level()->ButtonClick_PAUSE();
    const int left = static_cast<int>(std::ceil(after[1]->UpgradeTimeLeft / 0.02f));
    int steps = 0;
    while (after[1]->status() == UnitStatus::Upgrade && steps < 2000) {
        Step();
        ++steps;
    }
    EXPECT_GE(steps, left);
    EXPECT_LE(steps, left + 2);
    EXPECT_EQ(after[1]->UpgradeStage, 3);
    EXPECT_EQ(after[3]->status(), UnitStatus::Working);
    EXPECT_EQ(after[3]->UpgradeStage, 0);
    EXPECT_EQ(level()->GetMoney(), money);
}

TEST_F(TowerSaveTest, ATowerEntryTheLevelCannotTakeIsSkippedWithOneErrorAndTheRestIsRestored) {
    LoadLevel();
    Tower* gun = Built(kGun, {6, 6}, 1);
    // The gun's record moved to a free cell: each case below has one fault only.
    TowerSaveRecord good = TowerSaveHooks::RecordOf(*gun);
    good.position = {8, 6};
    // An offered kind whose template the level does not have.
    manager()->Dictionary_TowerTemplate.Remove("TOWER_NITROGEN");
    struct Case {
        const char* what;
        void (*change)(TowerSaveRecord&);
        const char* error;
    };
    const Case cases[] = {
        {"a kind without a template", [](TowerSaveRecord& r) { r.name = "TOWER_NITROGEN"; }, "has no template"},
        {"a stage past the last", [](TowerSaveRecord& r) { r.UpgradeStage = 9; }, "UpgradeStage 9 is not between -1 and 5"},
        {"an unbuilt tower working", [](TowerSaveRecord& r) { r.UpgradeStage = -1; }, "still under construction"},
        {"an upgrade at the last stage",
         [](TowerSaveRecord& r) {
             r.UpgradeStage = 5;
             r.status = UnitStatus::Upgrade;
         },
         "at the last stage 5 is upgrading"},
        {"an upgrade longer than its stage's",
         [](TowerSaveRecord& r) {
             r.status = UnitStatus::Upgrade;
             r.UpgradeTimeLeft = 9;  // stage 1 to 2 of the gun takes 8 s
         },
         "longer than the whole upgrade (8 s)"},
        {"a rest of an upgrade on a working tower", [](TowerSaveRecord& r) { r.UpgradeTimeLeft = 1.5f; }, "of no running upgrade"},
        {"a hell-fire reload longer than the kind's", [](TowerSaveRecord& r) { r.ReloadHellFireTimeLeft = 31; },
         "longer than the kind's reload (30 s)"},
        {"a tower off the map", [](TowerSaveRecord& r) { r.position = {40, 0}; }, "off the map"},
        {"a tower never placed", [](TowerSaveRecord& r) { r.status = UnitStatus::Initializing; }, "status Initializing"},
    };
    Log::SetQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TowerSaveRecord broken = good;
        c.change(broken);
        const int errors = Log::ErrorCount();
        const size_t towers = Towers().size();
        EXPECT_TRUE(TowerSaveHooks::RestoreTower(broken)) << "handled: the level must not call it an unknown kind";
        EXPECT_EQ(Log::ErrorCount(), errors + 1);
        EXPECT_NE(Log::LastError().find(c.error), std::string::npos) << Log::LastError();
        EXPECT_NE(Log::LastError().find("tower \"" + broken.name + "\""), std::string::npos) << Log::LastError();
        EXPECT_NE(Log::LastError().find("skipped"), std::string::npos) << Log::LastError();
        EXPECT_EQ(Towers().size(), towers);
        Step();
        EXPECT_EQ(GameObject::Find(kGun), nullptr) << "the tower made for it is gone";
    }
    const int errors = Log::ErrorCount();
    TowerSaveRecord unknown = good;
    unknown.name = "TOWER_CATAPULT";
    EXPECT_FALSE(TowerSaveHooks::RestoreTower(unknown)) << "a kind the level does not offer is the level's to skip";
    EXPECT_EQ(Log::ErrorCount(), errors);
    EXPECT_TRUE(TowerSaveHooks::RestoreTower(good));
    EXPECT_EQ(Towers().size(), 2u);
    Log::SetQuiet(false);
}

TEST_F(TowerSaveTest, RepeatedTowerEntriesOnOneCellAndEntriesBeyondTheGridAreSkippedWithALineEach) {
    LoadLevel();
    Built(kGun, {6, 6}, 1);
    level()->ButtonClick_WAVE();
    ASSERT_TRUE(RunUntilSaved(2, 2000));
    LevelSaveDocument save = StoredSave(*dm, 2);
    ASSERT_EQ(save.towers.size(), 1u);
    const TowerSaveRecord entry = save.towers[0];
    // A point a little off lies on the same cell (16 cells a unit); one beyond the grid's 1024
    // cells lies on the map, were the map wider than the grid.
    TowerSaveRecord sameCell = entry;
    sameCell.position.x += 0.01f;
    TowerSaveRecord nextCell = entry;
    nextCell.position = {-6, -6};
    struct Case {
        const char* what;
        int copies;
        std::vector<TowerSaveRecord> extra;
        size_t towers;
    };
    for (const Case& c : {Case{"100 copies", 100, {}, 1}, Case{"5,000 copies", 5000, {}, 1},
                          Case{"a copy a little off and one elsewhere", 1, {sameCell, nextCell}, 2}}) {
        SCOPED_TRACE(c.what);
        LevelSaveDocument stacked = save;
        stacked.towers.assign(static_cast<size_t>(c.copies), entry);
        stacked.towers.insert(stacked.towers.end(), c.extra.begin(), c.extra.end());
        dm->SavePrefs(dm->GetLevelSaveName(kLevel, 2), stacked.Write());
        Log::SetQuiet(true);
        const int errors = Log::ErrorCount();
        ContinueFrom(2);
        Log::SetQuiet(false);
        const int skipped = static_cast<int>(stacked.towers.size() - c.towers);
        EXPECT_EQ(Log::ErrorCount(), errors + skipped) << "one line for each entry left out";
        if (skipped > 0) {
            EXPECT_NE(Log::LastError().find("is taken by tower"), std::string::npos) << Log::LastError();
        }
        EXPECT_EQ(level()->CurrentWave, 2);
        EXPECT_EQ(Towers().size(), c.towers);
        EXPECT_EQ(TowerSaveHooks::RecordOf(*Towers()[0]), entry);
    }
}

TEST_F(TowerSaveTest, APointWhoseCellLiesBeyondTheGridOrIsTakenCannotTakeATower) {
    LoadLevel();
    Tower* gun = Built(kGun, {6, 6}, 0);
    const Vec2 wide{200, 200};  // a map wider than the grid's 64 units
    EXPECT_EQ(TowerSaveHooks::CheckCell({-6, -6}, level()->GetMapSize(), *manager()), "");
    EXPECT_NE(TowerSaveHooks::CheckCell(gun->VirtualPosition, level()->GetMapSize(), *manager()).find("is taken"),
              std::string::npos);
    EXPECT_NE(TowerSaveHooks::CheckCell({90, 0}, wide, *manager()).find("beyond the grid's 1024 by 1024 cells"),
              std::string::npos);
    EXPECT_NE(TowerSaveHooks::CheckCell({-100.5f, 0}, wide, *manager()).find("beyond the grid"), std::string::npos);
}

TEST_F(TowerSaveTest, AContinueFromASaveWithBrokenTowersRestoresTheOthersAndTheLevel) {
    LoadLevel();
    Built(kGun, {6, 6}, 2);
    Built(kLaser, {-6, 6}, 0);
    level()->ButtonClick_WAVE();
    ASSERT_TRUE(RunUntilSaved(2, 2000));
    LevelSaveDocument save = StoredSave(*dm, 2);
    ASSERT_EQ(save.towers.size(), 2u);
    TowerSaveRecord offMap = save.towers[0];
    offMap.position = {0, 50};
    TowerSaveRecord tooFar = save.towers[1];
    tooFar.UpgradeStage = 12;
    save.towers = {offMap, save.towers[0], tooFar, save.towers[1]};
    // And an entry cut short, with no more than its kind and state.
    std::string text = save.Write();
    const size_t end = text.rfind("</item>");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "  <tower name=\"TOWER_MACHINE_GUN\" status=\"Working\" />\n");
    dm->SavePrefs(dm->GetLevelSaveName(kLevel, 2), text);

    Log::SetQuiet(true);
    const int errors = Log::ErrorCount();
    ContinueFrom(2);
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), errors + 3) << "one error for each broken entry";
    EXPECT_EQ(level()->CurrentWave, 2) << "the level is continued, not started anew";
    EXPECT_EQ(level()->GetMoney(), save.money);
    std::vector<Tower*> towers = Towers();
    ASSERT_EQ(towers.size(), 2u);
    EXPECT_EQ(TowerSaveHooks::RecordOf(*towers[0]), save.towers[1]);
    EXPECT_EQ(TowerSaveHooks::RecordOf(*towers[1]), save.towers[3]);
    EXPECT_EQ(towers[0]->UniqueName(), std::string(kGun) + "1") << "named in the order they are restored";
    EXPECT_EQ(towers[1]->UniqueName(), std::string(kLaser) + "2");
}

TEST_F(TowerSaveTest, ATowerSavedInTheStepItsUpgradeRanOutIsRestoredWithThatStageComplete) {
    LoadLevel();
    Tower* gun = Built(kGun, {6, 6}, 0);
    gun->SetUpgradeTower();
    for (int i = 0; i < 1000 && gun->StatusUpgrade != UPGRADE_STATUS::END; ++i) Step();
    ASSERT_EQ(gun->StatusUpgrade, UPGRADE_STATUS::END);
    ASSERT_EQ(gun->status(), UnitStatus::Upgrade);
    ASSERT_EQ(gun->UpgradeTimeLeft, 0);
    const TowerSaveRecord record = TowerSaveHooks::RecordOf(*gun);
    EXPECT_EQ(record.status, UnitStatus::Working);
    EXPECT_EQ(record.UpgradeStage, 1);
    EXPECT_EQ(record.UpgradeTimeLeft, 0);

    Step();  // the upgrade takes its stage
    // Restored beside the gun: one tower a cell.
    TowerSaveRecord beside = record;
    beside.position = {-6, 6};
    ASSERT_TRUE(TowerSaveHooks::RestoreTower(beside));
    std::vector<Tower*> towers = Towers();
    ASSERT_EQ(towers.size(), 2u);
    EXPECT_EQ(towers[1]->status(), UnitStatus::Working) << "not upgrading from the start again";
    EXPECT_EQ(towers[1]->UpgradeStage, 1);
    EXPECT_EQ(towers[1]->FireRadius, gun->FireRadius);
    EXPECT_EQ(towers[1]->Dictionary_CurrentValue.at("Power"), gun->Dictionary_CurrentValue.at("Power"));
}

TEST_F(TowerSaveTest, ATowerSavedDuringItsHellFireIsRestoredReloadingFromFullWithoutTheBurstsPower) {
    LoadLevel();
    Tower* gun = Built(kGun, {6, 6}, 1);
    level()->ButtonClick_WAVE();  // hell fire counts only once the first wave is called
    gun->EnableHellFire();
    Step();
    ASSERT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
    gun->TowerHellFire();
    Step();
    ASSERT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::FIRE);
    ASSERT_FLOAT_EQ(gun->Dictionary_CurrentValue.at("Power"), 10 * 4) << "the burst's power";

    const TowerSaveRecord record = TowerSaveHooks::RecordOf(*gun);
    EXPECT_FLOAT_EQ(record.ReloadHellFireTimeLeft, gun->HellFireReload);
    TowerSaveRecord beside = record;
    beside.position = {-6, 6};
    ASSERT_TRUE(TowerSaveHooks::RestoreTower(beside));
    Tower* restored = Towers().back();
    ASSERT_NE(restored, gun);
    EXPECT_EQ(restored->StatusHellFire, HELLFIRE_STATUS::RELOADING);
    EXPECT_FLOAT_EQ(restored->ReloadHellFireTimeLeft, restored->HellFireReload);
    EXPECT_FLOAT_EQ(restored->Dictionary_CurrentValue.at("Power"), 10) << "stage 1's power, not the burst's";
}

TEST_F(TowerSaveTest, EveryKindTheLevelOffersComesBackFromItsRecordWithItsStageValues) {
    // The first wave is not called: ten empty waves would be over, and the level with them,
    // before every kind has been built to its stage.
    LoadLevel();
    int kinds = 0;
    for (const auto& [kind, templateName] : manager()->Dictionary_TowerTemplate) {
        SCOPED_TRACE(kind);
        // Six to a row, the rows 10 units apart, all on the map whatever the number of kinds.
        const Vec2 point{-24.f + static_cast<float>(kinds % 6) * 9, 10.f - static_cast<float>(kinds / 6) * 10};
        Tower* played = Built(kind, point, 2);
        ASSERT_NE(played, nullptr);
        ASSERT_EQ(played->UpgradeStage, 2);
        played->AutoHellFire = true;
        played->typeSearchTarget = SEARCH_TARGET_TYPE::WEAK;
        // Restored half a row below the played one: one tower a cell.
        TowerSaveRecord record = TowerSaveHooks::RecordOf(*played);
        record.position.y -= 5;
        ASSERT_TRUE(TowerSaveHooks::RestoreTower(record));
        Tower* restored = Towers().back();
        ASSERT_NE(restored, played);
        EXPECT_EQ(TowerSaveHooks::RecordOf(*restored), record);
        nlohmann::json a = Kept(Dump(*played)), b = Kept(Dump(*restored));
        for (const char* own : {"UniqueName", "VirtualPosition"}) {  // the position is checked with the record
            a.erase(own);
            b.erase(own);
        }
        EXPECT_EQ(b, a);
        ++kinds;
    }
    EXPECT_GE(kinds, 2) << "the machine gun and the laser at least";
}

}  // namespace
