/*
 * Covers the XML save of a running level from writing through reading to the check before a
 * resume. The tests share one sample save; Edited writes it, changes the XML tree and returns the
 * new text, so a test damages just the part it is about. Read tells a text that is no save from a
 * save with a bad value, while Check looks at whether readable values make sense for the level.
 * Given a list for skipped towers, Read leaves bad towers out instead of refusing the text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/Culture.h"
#include "level/LevelSaveDocument.h"

namespace {

// The base of nearly every test here, so it must pass Check(10) as it stands. Its fractions, such
// as 61.5 and 70.125, are exact in binary and have a short decimal text that can be compared
// directly. The records differ on purpose: AirStrike has items and Napalm none, and the gun sets
// both angles while the laser sets neither.
LevelSaveDocument SampleSave() {
    LevelSaveDocument save;
    save.ndate = "2026.12.27;";
    save.ntime = "05:07:09;";
    save.level = "Level 01";
    save.difficulty = "medium";
    save.isPanelShow = false;
    save.CurrentWave = 3;
    save.NextWave = 3;
    save.money = 1250000;
    save.health = 17;
    save.HealthSpent = 3;
    save.scores = 4200;
    save.GamePlayTime = 61.5f;
    save.GamePlayCounter = 3075;
    save.time = 70.125f;
    save.secondsRemainingToStartWave = 5;
    save.cameraPosition = {-3.25f, 12.5f};
    save.cameraSize = 7.75f;
    save.HealthCount = 1;
    save.MoneyCount = 2;
    save.WeaponCount = 4;
    save.WeaponBonusCount = 5;
    save.MoneyTotal = 1300000;
    save.CountBoss = 0;
    StrikeSaveRecord airStrike{"AirStrike", 12.5f, {{1, 0.5f}, {3, 0}}};
    StrikeSaveRecord napalm{"Napalm", 0.f, {}};
    save.strikes = {airStrike, napalm};
    TowerSaveRecord gun;
    gun.name = "MachineGun";
    gun.status = UnitStatus::Upgrade;
    gun.UpgradeTimeLeft = 1.25f;
    gun.UpgradeStage = 2;
    gun.ReloadHellFireTimeLeft = 30;
    gun.DamageLog = 15234.5f;
    gun.reloadCount = 0.125f;
    gun.typeSearchTarget = SEARCH_TARGET_TYPE::NEAREST_PATH;
    gun.SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND};
    gun.position = {10.5f, -4};
    gun.MountEulerAngles = 45;
    gun.angle = 271.5f;
    gun.AutoHellFire = true;
    TowerSaveRecord laser;
    laser.name = "Laser";
    laser.SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA};
    laser.position = {1, 2};
    save.towers = {gun, laser};
    return save;
}

// The names come in document order, so comparing the lists checks the order of the attributes as
// well as their presence.
std::vector<std::string> AttributeNames(pugi::xml_node node) {
    std::vector<std::string> names;
    for (pugi::xml_attribute a : node.attributes()) names.push_back(a.name());
    return names;
}

// A written sample save with one change made to its XML.
std::string Edited(const std::function<void(pugi::xml_node root)>& edit) {
    pugi::xml_document doc;
    std::string text = SampleSave().Write();
    EXPECT_TRUE(doc.load_string(text.c_str()));
    // The edit works on parsed nodes, not on the text, so the result stays well-formed XML and a
    // refusal comes from the changed value.
    edit(doc.child("item"));
    std::ostringstream out;
    doc.save(out);
    return out.str();
}

}  // namespace

TEST(LevelSaveDocument, TheDocumentHasItsAttributesInTheirOrderStrikesBeforeTowersAndPlainNumbers) {
    // The player's culture writes decimal commas and grouped digits; the save must not.
    Culture previous = Culture::Current();
    // With German rules 61.5 would become 61,5 and 1250000 could become 1.250.000, neither of
    // which the reader could take back as the same number.
    ASSERT_TRUE(Culture::SetCurrentByName("de-DE"));
    std::string text = SampleSave().Write();
    // The culture is shared by the whole process, so it is put back right after the write, before
    // an expectation can end the test early.
    Culture::SetCurrent(previous);

    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the declaration and the root element.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<item ", 0), 0u) << text;
    EXPECT_NE(text.find("\n  <strike name=\"AirStrike\""), std::string::npos) << "indented: " << text;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    pugi::xml_node root = doc.document_element();
    ASSERT_STREQ(root.name(), "item");
    EXPECT_EQ(AttributeNames(root),
              (std::vector<std::string>{"ndate", "ntime", "level", "difficulty", "ispaneltower", "cwave", "nwave",
                                        "money", "health", "healthspent", "scores", "gameplaytime", "gameplaycounter",
                                        "time", "secondsRemainingToStartWave", "camera.x", "camera.y", "camera.size",
                                        "healthcount", "moneycount", "weaponcount", "weaponbonuscount", "moneytotal",
                                        "countboss"}));
    struct Value {
        const char* name;
        const char* text;
    };
    // The date keeps its closing semicolon, being stored as plain text. Flags are written as True
    // and False with a capital, although reading takes them in any case.
    for (const Value& v : {Value{"ndate", "2026.12.27;"}, Value{"ispaneltower", "False"}, Value{"money", "1250000"},
                           Value{"gameplaytime", "61.5"}, Value{"time", "70.125"}, Value{"camera.x", "-3.25"},
                           Value{"camera.size", "7.75"}, Value{"moneytotal", "1300000"}, Value{"cwave", "3"}}) {
        SCOPED_TRACE(v.name);
        EXPECT_STREQ(root.attribute(v.name).value(), v.text);
    }

    std::vector<std::string> children;
    for (pugi::xml_node child : root.children()) children.push_back(child.name());
    EXPECT_EQ(children, (std::vector<std::string>{"strike", "strike", "tower", "tower"}));
    pugi::xml_node air = root.child("strike");
    EXPECT_EQ(AttributeNames(air), (std::vector<std::string>{"name", "reloadtimeleft"}));
    EXPECT_STREQ(air.attribute("reloadtimeleft").value(), "12.5");
    std::vector<std::string> items;
    // Each item is folded into one string of name, level and time, so a single comparison covers
    // count, order and values. A time of 0 is written as 0, not left out.
    for (pugi::xml_node item : air.children())
        items.push_back(std::string(item.name()) + " " + item.attribute("UpgradeLevel").value() + " " +
                        item.attribute("FireReloadTimeLeft").value());
    EXPECT_EQ(items, (std::vector<std::string>{"item 1 0.5", "item 3 0"}));
    EXPECT_TRUE(air.next_sibling("strike").first_child().empty()) << "a kind without owned strikes is an empty element";

    pugi::xml_node gun = root.child("tower");
    EXPECT_EQ(AttributeNames(gun),
              (std::vector<std::string>{"name", "status", "UpgradeTimeLeft", "UpgradeStage", "ReloadHellFireTimeLeft",
                                        "damagelog", "reloadcount", "typesearchtarget", "searchtargettypelist",
                                        "position.x", "position.y", "Mount.eulerAngles", "angle", "autohellfire"}));
    // Enumerations are stored by member name and not by number, so renaming a member changes the
    // file format. The kinds are joined by one space in order of priority.
    for (const Value& v : {Value{"status", "Upgrade"}, Value{"typesearchtarget", "NEAREST_PATH"},
                           Value{"searchtargettypelist", "UNIT_ENEMY_AIR UNIT_ENEMY_GROUND"},
                           Value{"damagelog", "15234.5"}, Value{"autohellfire", "True"}, Value{"angle", "271.5"}}) {
        SCOPED_TRACE(v.name);
        EXPECT_STREQ(gun.attribute(v.name).value(), v.text);
    }
    pugi::xml_node laser = gun.next_sibling("tower");
    EXPECT_FALSE(laser.attribute("Mount.eulerAngles")) << "only a tower with a mount writes its angle";
    EXPECT_FALSE(laser.attribute("angle")) << "only a tower with a tower sprite writes its heading";
    EXPECT_STREQ(laser.attribute("autohellfire").value(), "False");
}

TEST(LevelSaveDocument, APriorityListWritesOnlyItsKnownEntries) {
    struct Case {
        std::vector<std::optional<SEARCH_TARGET_PRIMARY>> list;
        const char* text;
    };
    using P = SEARCH_TARGET_PRIMARY;
    // UNKNOWN entries are dropped together with their separator: the three-entry list gives two
    // names with one space between them. A doubled space would read back as an extra empty entry.
    for (const Case& c : {Case{{P::UNKNOWN, P::UNKNOWN}, ""},
                          Case{{P::UNIT_ENEMY_GROUND, P::UNKNOWN, P::MISSLE_ENEMY}, "UNIT_ENEMY_GROUND MISSLE_ENEMY"},
                          Case{{P::TOWER_ENEMY}, "TOWER_ENEMY"}}) {
        SCOPED_TRACE(c.text);
        LevelSaveDocument save = SampleSave();
        save.towers.resize(1);
        save.towers[0].SearchTargetTypeList = c.list;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(save.Write().c_str()));
        EXPECT_STREQ(doc.child("item").child("tower").attribute("searchtargettypelist").value(), c.text);
    }
}

TEST(LevelSaveDocument, AWrittenSaveReadsBackAsTheSameValues) {
    LevelSaveDocument save = SampleSave();
    // Values with no short decimal text come back exactly too.
    save.cameraPosition = {1.0f / 3.0f, -123456.789f};
    // In float arithmetic this need not be the float nearest to 0.3, so a writer that rounded to a
    // few digits would be caught.
    save.GamePlayTime = 0.1f * 3;
    LevelSaveDocument back;
    std::string error;
    ASSERT_EQ(LevelSaveDocument::Read(save.Write(), back, error), LevelSaveDocument::ReadResult::Read) << error;
    // A field that the writer or the reader forgot can show up here only if its sample value
    // differs from the default, so a new field should get a distinct value in SampleSave.
    EXPECT_EQ(back, save);
}

// Attributes fall into two groups. Those removed here may be absent and get a default, whereas
// wave, money, camera and the like are required and make Read fail.
TEST(LevelSaveDocument, OptionalValuesTakeTheirDefaults) {
    std::string text = Edited([](pugi::xml_node root) {
        for (const char* name : {"ispaneltower", "healthspent", "healthcount", "moneycount", "weaponcount",
                                 "weaponbonuscount", "moneytotal", "countboss"})
            root.remove_attribute(name);
        // An optional number that does not parse counts as absent and gives 0. The same kind of
        // text in money refuses the save.
        root.attribute("scores").set_value("lots");
        pugi::xml_node strike = root.child("strike");
        strike.remove_attribute("reloadtimeleft");
        pugi::xml_node tower = root.child("tower");
        for (const char* name : {"Mount.eulerAngles", "angle"}) tower.remove_attribute(name);
        // The two towers cover both ways of having no flag: an empty value on the first and no
        // attribute on the second. Both must read as false.
        tower.attribute("autohellfire").set_value("");
        tower.next_sibling("tower").remove_attribute("autohellfire");
    });
    LevelSaveDocument save;
    std::string error;
    ASSERT_EQ(LevelSaveDocument::Read(text, save, error), LevelSaveDocument::ReadResult::Read) << error;
    EXPECT_FALSE(save.isPanelShow) << "the panels are left as they are";
    for (int value : {save.HealthSpent, save.scores, save.HealthCount, save.MoneyCount, save.WeaponCount,
                      save.WeaponBonusCount, save.MoneyTotal, save.CountBoss})
        EXPECT_EQ(value, 0);
    EXPECT_FALSE(save.strikes[0].ReloadTimeLeft);
    // A missing angle stays unset and does not become 0, which would be a real heading.
    EXPECT_FALSE(save.towers[0].MountEulerAngles);
    EXPECT_FALSE(save.towers[0].angle);
    EXPECT_FALSE(save.towers[0].AutoHellFire);
    EXPECT_FALSE(save.towers[1].AutoHellFire);
    EXPECT_EQ(save.money, 1250000) << "the required values are read as before";
}

TEST(LevelSaveDocument, FlagsReadInAnyCaseAndPriorityListsKeepTheirEmptyParts) {
    std::string text = Edited([](pugi::xml_node root) {
        root.attribute("ispaneltower").set_value("tRUE");
        root.child("tower").attribute("autohellfire").set_value("false");
        // The text is split at each single space, so the two spaces enclose an empty part. It
        // stays in the list as an entry without a value, and TOWER_ENEMY keeps third place.
        root.child("tower").attribute("searchtargettypelist").set_value("UNIT_ENEMY_AIR  TOWER_ENEMY");
        root.child("tower").next_sibling("tower").attribute("searchtargettypelist").set_value("");
    });
    LevelSaveDocument save;
    std::string error;
    ASSERT_EQ(LevelSaveDocument::Read(text, save, error), LevelSaveDocument::ReadResult::Read) << error;
    EXPECT_EQ(save.isPanelShow, true);
    EXPECT_FALSE(save.towers[0].AutoHellFire);
    using P = SEARCH_TARGET_PRIMARY;
    EXPECT_EQ(save.towers[0].SearchTargetTypeList,
              (std::vector<std::optional<P>>{P::UNIT_ENEMY_AIR, std::nullopt, P::TOWER_ENEMY}));
    // An empty text is one empty part, not an empty list. A list of two UNKNOWN entries is written
    // as an empty text and so comes back as one entry without a value.
    EXPECT_EQ(save.towers[1].SearchTargetTypeList, (std::vector<std::optional<P>>{std::nullopt}));
}

// NotASave means that the text is not XML or has no item root; BadValue means that a save was
// recognised but one of its values is missing or does not read. Each reason is a fragment of the
// message, so wording around it may change.
TEST(LevelSaveDocument, TextsThatAreNoSaveOrHoldValuesThatDoNotReadAreRefused) {
    struct Case {
        const char* what;
        std::string text;
        LevelSaveDocument::ReadResult result;
        const char* reason;
    };
    using R = LevelSaveDocument::ReadResult;
    auto without = [](const char* name) {
        return Edited([name](pugi::xml_node root) { root.remove_attribute(name); });
    };
    // In pugixml, setting a value on an attribute that does not exist does nothing. A misspelt
    // name would leave the sample valid, and the row would fail for want of an error.
    auto set = [](const char* name, const char* value) {
        return Edited([name, value](pugi::xml_node root) { root.attribute(name).set_value(value); });
    };
    // This edits the first tower, the MachineGun, because it carries both optional angles; the
    // Laser has no angle attribute to spoil.
    auto setTower = [](const char* name, const char* value) {
        return Edited([name, value](pugi::xml_node root) { root.child("tower").attribute(name).set_value(value); });
    };
    // Number reading is strict and independent of culture: 17.5 is not cut to 17 for a whole
    // number, 70,125 is not taken as 70, and NaN is refused although many float parsers accept it.
    // Optional attributes are strict too when the flag or angle is present but unreadable. Strike
    // items are counted from 1 in messages.
    for (const Case& c : {
             Case{"empty", "", R::NotASave, "not XML"},
             Case{"not XML", "Save Game Level 01", R::NotASave, "not XML"},
             Case{"cut short", SampleSave().Write().substr(0, 300), R::NotASave, "not XML"},
             Case{"no item", "<save level=\"Level 01\"/>", R::NotASave, "no \"item\""},
             Case{"no wave", without("cwave"), R::BadValue, "\"cwave\" is missing"},
             Case{"no money", without("money"), R::BadValue, "\"money\" is missing"},
             Case{"no camera", without("camera.size"), R::BadValue, "\"camera.size\" is missing"},
             Case{"no counter", without("gameplaycounter"), R::BadValue, "\"gameplaycounter\""},
             Case{"money in words", set("money", "ten"), R::BadValue, "\"money\" is \"ten\""},
             Case{"health as decimal", set("health", "17.5"), R::BadValue, "\"health\""},
             Case{"time with a comma", set("time", "70,125"), R::BadValue, "\"time\""},
             Case{"time not a number", set("time", "NaN"), R::BadValue, "\"time\""},
             Case{"panels maybe", set("ispaneltower", "yes"), R::BadValue, "True or False"},
             Case{"tower status", setTower("status", "Flying"), R::BadValue, "unit state"},
             Case{"tower mode", setTower("typesearchtarget", "CLOSEST"), R::BadValue, "targeting mode"},
             Case{"tower kinds", setTower("searchtargettypelist", "UNIT_ENEMY_AIR TANKS"), R::BadValue, "target kinds"},
             Case{"tower flag", setTower("autohellfire", "1"), R::BadValue, "True or False"},
             Case{"tower angle", setTower("angle", "north"), R::BadValue, "\"angle\""},
             Case{"tower position", Edited([](pugi::xml_node root) { root.child("tower").remove_attribute("position.y"); }),
                  R::BadValue, "\"position.y\" is missing"},
             Case{"strike reload", Edited([](pugi::xml_node root) { root.child("strike").attribute("reloadtimeleft").set_value("soon"); }),
                  R::BadValue, "strike \"AirStrike\""},
             Case{"strike item", Edited([](pugi::xml_node root) { root.child("strike").child("item").remove_attribute("UpgradeLevel"); }),
                  R::BadValue, "item 1"},
         }) {
        SCOPED_TRACE(c.what);
        LevelSaveDocument save;
        std::string error;
        EXPECT_EQ(LevelSaveDocument::Read(c.text, save, error), c.result);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The level and difficulty are filled in even when a later value fails, so a caller can
        // still say which game the broken save belongs to. No such promise is tested for a text
        // that is no save.
        if (c.result == R::BadValue) {
            EXPECT_EQ(save.level, "Level 01") << "the identity is read first";
            EXPECT_EQ(save.difficulty, "medium");
        }
    }
}

TEST(LevelSaveDocument, ReadForAContinueATowerThatDoesNotReadOrCannotStandIsLeftOutWithItsReason) {
    const std::string text = Edited([](pugi::xml_node root) {
        root.child("tower").attribute("status").set_value("Flying");
        // The copies go to the end of the root. The towers then stand as the broken gun, the good
        // laser, a laser without position.y and a laser at stage -3, which makes them numbers 1 to
        // 4.
        pugi::xml_node extra = root.append_copy(root.child("tower").next_sibling("tower"));
        extra.remove_attribute("position.y");
        root.append_copy(root.child("tower").next_sibling("tower")).attribute("UpgradeStage").set_value("-3");
    });
    LevelSaveDocument save;
    std::string error;
    std::vector<std::string> skipped;
    // Passing the list changes how a bad tower is handled: its reason goes into the list and
    // reading carries on. Without the list the same status makes Read return BadValue.
    ASSERT_EQ(LevelSaveDocument::Read(text, save, error, &skipped), LevelSaveDocument::ReadResult::Read) << error;
    ASSERT_EQ(save.towers.size(), 1u);
    EXPECT_EQ(save.towers[0], SampleSave().towers[1]) << "the tower between the broken ones is read";
    // The numbers in the reasons are places in the document, counted from 1, not places in the
    // resulting list; the tower that was read was number 2. The last entry reads well as a number
    // and is turned down because a stage may not be below -1, so tower rules apply here as well as
    // parsing.
    ASSERT_EQ(skipped.size(), 3u);
    EXPECT_NE(skipped[0].find("tower 1 \"MachineGun\": \"status\" is \"Flying\", not a unit state"), std::string::npos)
        << skipped[0];
    EXPECT_NE(skipped[1].find("tower 3 \"Laser\": \"position.y\" is missing"), std::string::npos) << skipped[1];
    EXPECT_NE(skipped[2].find("tower 4 \"Laser\": UpgradeStage -3 is below -1"), std::string::npos) << skipped[2];
    EXPECT_EQ(save.money, SampleSave().money);
    EXPECT_EQ(save.strikes, SampleSave().strikes);

    // A broken level value still fails the whole text.
    skipped.clear();
    EXPECT_EQ(LevelSaveDocument::Read(Edited([](pugi::xml_node root) { root.remove_attribute("money"); }), save, error,
                                      &skipped),
              LevelSaveDocument::ReadResult::BadValue);
}

TEST(LevelSaveDocument, EachTowerIsCheckedOnItsOwn) {
    LevelSaveDocument save = SampleSave();
    std::string error;
    // The number serves to name the tower in the message and matches its place in the save counted
    // from 1, so towers[1] is passed as 2.
    EXPECT_TRUE(LevelSaveDocument::CheckTower(save.towers[0], 1, error)) << error;
    save.towers[1].status = UnitStatus::Remove;
    EXPECT_FALSE(LevelSaveDocument::CheckTower(save.towers[1], 2, error));
    EXPECT_NE(error.find("tower 2 \"Laser\": status Remove"), std::string::npos) << error;
}

TEST(LevelSaveDocument, TheCheckRefusesWhatALevelCannotResumeFrom) {
    struct Case {
        const char* what;
        std::function<void(LevelSaveDocument&)> change;
        const char* reason;
    };
    // Each row changes one field of a fresh sample, so the reason can come from that field alone.
    // The 10 passed to Check is the number of waves in the level. Waves count from 1, which makes
    // 0 too low and 11 too high, and a level cannot resume with 0 health.
    for (const Case& c : {
             Case{"wave 0", [](LevelSaveDocument& s) { s.CurrentWave = 0; }, "cwave 0"},
             Case{"next wave past the last", [](LevelSaveDocument& s) { s.NextWave = 11; }, "nwave 11"},
             Case{"negative money", [](LevelSaveDocument& s) { s.money = -1; }, "money -1"},
             Case{"negative score", [](LevelSaveDocument& s) { s.scores = -5; }, "scores -5"},
             Case{"no health", [](LevelSaveDocument& s) { s.health = 0; }, "health 0"},
             Case{"negative health", [](LevelSaveDocument& s) { s.health = -3; }, "health -3"},
             Case{"negative health spent", [](LevelSaveDocument& s) { s.HealthSpent = -1; }, "healthspent"},
             Case{"negative total", [](LevelSaveDocument& s) { s.MoneyTotal = -100; }, "moneytotal"},
             Case{"negative shop counter", [](LevelSaveDocument& s) { s.WeaponCount = -1; }, "weaponcount"},
             Case{"negative play counter", [](LevelSaveDocument& s) { s.GamePlayCounter = -1; }, "gameplaycounter"},
             Case{"negative time", [](LevelSaveDocument& s) { s.time = -0.5f; }, "time"},
             Case{"long countdown", [](LevelSaveDocument& s) { s.secondsRemainingToStartWave = 600; }, "secondsRemaining"},
             Case{"flat camera", [](LevelSaveDocument& s) { s.cameraSize = 0; }, "camera.size"},
             Case{"unknown difficulty", [](LevelSaveDocument& s) { s.difficulty = "insane"; }, "difficulty"},
             Case{"negative charge", [](LevelSaveDocument& s) { s.strikes[0].items[0].UpgradeLevel = -1; }, "UpgradeLevel"},
             Case{"removed tower", [](LevelSaveDocument& s) { s.towers[1].status = UnitStatus::Remove; }, "status Remove"},
             Case{"finished tower", [](LevelSaveDocument& s) { s.towers[0].status = UnitStatus::Finish; }, "status Finish"},
             Case{"stage below unbuilt", [](LevelSaveDocument& s) { s.towers[0].UpgradeStage = -2; }, "UpgradeStage -2"},
             Case{"negative damage", [](LevelSaveDocument& s) { s.towers[0].DamageLog = -1; }, "damagelog"},
         }) {
        SCOPED_TRACE(c.what);
        LevelSaveDocument save = SampleSave();
        c.change(save);
        std::string error;
        EXPECT_FALSE(save.Check(10, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // The unchanged sample has to pass, or the refusals above would prove nothing about the fields
    // they change.
    EXPECT_TRUE(SampleSave().Check(10, error)) << error;
    LevelSaveDocument last = SampleSave();
    // These are the values right at the limits: the last wave of ten, a countdown of 0, and stage
    // -1 for a tower still being built. With the rows above they fix where each limit lies, since
    // -2 is refused as a stage and 11 as a wave.
    last.CurrentWave = last.NextWave = 10;
    last.secondsRemainingToStartWave = 0;
    last.towers[0].UpgradeStage = -1;
    last.towers[0].status = UnitStatus::Initializing;
    EXPECT_TRUE(last.Check(10, error)) << "the edges of every range pass: " << error;
    // The limit comes from the argument, not from the save, so one save can pass for one level
    // length and fail for another.
    EXPECT_FALSE(last.Check(9, error)) << "wave 10 is past a level of nine waves";
}

TEST(LevelSaveDocument, EnumerationsReadAndWriteByMemberName) {
    for (UnitStatus s : {UnitStatus::Unknown, UnitStatus::Initializing, UnitStatus::Working, UnitStatus::Disable,
                         UnitStatus::Upgrade, UnitStatus::Remove, UnitStatus::Finish})
        EXPECT_EQ(UnitStatusFromName(UnitStatusName(s)), s);
    // These loops go by number and expect the members to run from 0 without gaps. A member added
    // after the last is not covered until the bound is raised.
    for (int i = 0; i <= 4; ++i) {
        auto t = static_cast<SEARCH_TARGET_TYPE>(i);
        EXPECT_EQ(SearchTargetTypeFromName(SearchTargetTypeName(t)), t);
    }
    for (int i = 0; i <= 5; ++i) {
        auto p = static_cast<SEARCH_TARGET_PRIMARY>(i);
        EXPECT_EQ(SearchTargetPrimaryFromName(SearchTargetPrimaryName(p)), p);
    }
    EXPECT_STREQ(UnitStatusName(UnitStatus::Working), "Working");
    EXPECT_STREQ(SearchTargetTypeName(SEARCH_TARGET_TYPE::NEAREST_TOWER), "NEAREST_TOWER");
    // Unlike the True and False flags, member names must match in case.
    EXPECT_FALSE(UnitStatusFromName("working")) << "member names are exact";
    // An empty name gives no value instead of UNKNOWN, in keeping with the empty parts of a
    // priority list that read as entries without a value.
    EXPECT_FALSE(SearchTargetPrimaryFromName(""));
}
