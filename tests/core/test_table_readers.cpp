// The readers of the data tables and the upgrade tree, the typed copies the level managers take,
// the text forms of points and point lists, and the upgrade-tree queries.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/Log.h"

namespace {

using DataTable = DataManager::DataTable;

// The names come out in the table's own iteration order, so comparing with a vector checks the
// order of the rows as well as their presence.
std::vector<std::string> RowNames(const DataTable& table) {
    std::vector<std::string> names;
    for (const auto& [name, row] : table) names.push_back(name);
    return names;
}

// A missing row gives an empty list, the same result as a row without columns. Tests that expect
// columns therefore fail on an absent row instead of dereferencing null.
std::vector<std::pair<std::string, std::string>> Columns(const DataTable& table, const std::string& row) {
    const auto* columns = table.Find(row);
    if (!columns) return {};
    return {columns->begin(), columns->end()};
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Silences the log for tests that provoke errors on purpose. GoogleTest runs TearDown even after a
// failed ASSERT, so the quiet state does not leak into later tests. Counting and the last message
// go on working while quiet, and the tests below rely on both. The aliases reuse this one fixture
// under separate suite names.
struct QuietLog : ::testing::Test {
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
};

using TableReader = QuietLog;
using TypedCopies = QuietLog;
using UpgradeTreeReader = QuietLog;

// Both the rows (B before A) and the columns (z before a) are out of alphabetical order, so a
// container that sorts its keys would fail here.
TEST_F(TableReader, ReadsRowsAndColumnsInDocumentOrder) {
    DataTable table = DataManager::GetDoubleDictionaryFromXml(R"(<?xml version="1.0"?>
<table>
  <item name="B">
    <z>1</z>
    <a>2</a>
  </item>
  <item name="A">
    <m>x y</m>
  </item>
</table>)");
    EXPECT_EQ(RowNames(table), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(Columns(table, "B"), (Pairs{{"z", "1"}, {"a", "2"}}));
    EXPECT_EQ(Columns(table, "A"), (Pairs{{"m", "x y"}}));
}

// A reader that steps over one node after each element, expecting white space there, would read a
// and c but lose b and d, and would lose row R2 too.
TEST_F(TableReader, ReadsEveryColumnAndRowEvenWithNothingBetweenThem) {
    // Columns and rows written without any white space between them are all read.
    DataTable table = DataManager::GetDoubleDictionaryFromXml(
        R"(<t><item name="R1"><a>1</a><b>2</b><c>3</c><d>4</d></item><item name="R2"><e>5</e></item></t>)");
    EXPECT_EQ(RowNames(table), (std::vector<std::string>{"R1", "R2"}));
    EXPECT_EQ(Columns(table, "R1"), (Pairs{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}));
    EXPECT_EQ(Columns(table, "R2"), (Pairs{{"e", "5"}}));
}

// A repeated column is no error: the later 99 is dropped, and price keeps both its first value and
// its first place ahead of count. A repeated row name, in contrast, throws.
TEST_F(TableReader, TheFirstColumnOfANameWins) {
    DataTable table = DataManager::GetDoubleDictionaryFromXml(R"(<t>
  <item name="R">
    <price>10</price>
    <count>1</count>
    <price>99</price>
  </item>
</t>)");
    EXPECT_EQ(Columns(table, "R"), (Pairs{{"price", "10"}, {"count", "1"}}));
}

// Rows are found at any depth and listed in document order, so the nested Deep comes before the
// outer Top. The note and the grouping elements add neither rows nor columns.
TEST_F(TableReader, RowsMayStandAnywhereAndOtherElementsAreIgnored) {
    DataTable table = DataManager::GetDoubleDictionaryFromXml(R"(<root>
  <note>not a row</note>
  <group>
    <inner>
      <item name="Deep"><v>1</v></item>
    </inner>
  </group>
  <item name="Top"><v>2</v></item>
</root>)");
    EXPECT_EQ(RowNames(table), (std::vector<std::string>{"Deep", "Top"}));
    EXPECT_EQ(Columns(table, "Deep"), (Pairs{{"v", "1"}}));
}

// Nothing is trimmed. The comment inside mixed vanishes but the blanks on both sides of it stay,
// so " a " and " b " join to " a  b " with two blanks. This matters further on, because the
// plain-number test refuses text with blanks around the digits.
TEST_F(TableReader, ColumnTextIsKeptExactly) {
    DataTable table = DataManager::GetDoubleDictionaryFromXml(
        "<t><item name=\"R\">\n"
        "<lead>  12</lead>\n"
        "<blank> </blank>\n"
        "<empty/>\n"
        "<mixed> a <!-- note --> b </mixed>\n"
        "<cdata><![CDATA[<raw>]]></cdata>\n"
        "<escaped>a &amp; b</escaped>\n"
        "</item></t>");
    EXPECT_EQ(Columns(table, "R"), (Pairs{{"lead", "  12"},
                                          {"blank", " "},
                                          {"empty", ""},
                                          {"mixed", " a  b "},
                                          {"cdata", "<raw>"},
                                          {"escaped", "a & b"}}));
}

// Each text breaks one rule, and the error has to carry both the label passed as second argument
// and the reason, so that a bad table can be found from the message alone.
TEST_F(TableReader, BrokenTextsThrowNamingWhere) {
    struct Case {
        const char* what;
        const char* text;
        const char* mention;
    };
    for (const Case& c : {
             Case{"not well-formed", "<t><item name=\"A\"><a>1</a></t>", "not well-formed"},
             Case{"row without name", "<t><item><a>1</a></item></t>", "without \"name\""},
             Case{"row named twice", "<t><item name=\"A\"/><item name=\"A\"/></t>", "\"A\" is named twice"},
             Case{"column with elements", "<t><item name=\"A\"><a><b>1</b></a></item></t>", "holds elements"},
         }) {
        SCOPED_TRACE(c.what);
        try {
            // Reached only if the call returns normally. An exception of a type other than
            // std::runtime_error is not caught here and fails the test through GoogleTest.
            DataManager::GetDoubleDictionaryFromXml(c.text, "tables/Test");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("tables/Test"), std::string::npos) << message;
            EXPECT_NE(message.find(c.mention), std::string::npos) << message;
        }
    }
}

// The rule is at least one digit and at most one point, with the point allowed first or last.
// Signs, blanks, exponents, group commas and hex are refused, which makes this much stricter than
// the point reader below. The typed copies of enemies and strikes use the same notion to pick
// their numeric columns.
TEST(PlainNumbers, DigitsWithAtMostOnePoint) {
    struct Case {
        const char* text;
        bool reads;
        float value;
    };
    for (const Case& c : {Case{"12", true, 12}, Case{"0.5", true, 0.5f}, Case{".5", true, 0.5f},
                          Case{"5.", true, 5}, Case{"007", true, 7}, Case{"", false, 0}, Case{".", false, 0},
                          Case{"-5", false, 0}, Case{"+5", false, 0}, Case{" 5", false, 0}, Case{"5 ", false, 0},
                          Case{"1e3", false, 0}, Case{"1,000", false, 0}, Case{"1.2.3", false, 0},
                          Case{"0x10", false, 0}, Case{"NaN", false, 0}}) {
        SCOPED_TRACE(c.text);
        // No case expects -1, so a call that returns true without writing its result is caught.
        // What the variable holds after a refused text is not checked.
        float value = -1;
        EXPECT_EQ(DataManager::TryParsePlainNumber(c.text, value), c.reads);
        if (c.reads) { EXPECT_FLOAT_EQ(value, c.value); }
    }
}

// The first two parts between semicolons are the coordinates and a third is ignored, so "3;4;9" is
// (3, 4). Unlike plain numbers, the parts may have a sign, an exponent, blanks around them and a
// thousands comma: "1,000;2" gives x = 1000, not a point (1, 0). Text with no semicolon, or with
// one at its very start, quietly gives (0, 0).
TEST(PointText, ReadsPointsAsTheTablesWriteThem) {
    struct Case {
        const char* text;
        Vec2 expected;
    };
    for (const Case& c : {Case{"3;4", {3, 4}}, Case{"3;4;9", {3, 4}}, Case{"-1.5;2e1", {-1.5f, 20}},
                          Case{" 1 ; 2 ", {1, 2}}, Case{"1,000;2", {1000, 2}}, Case{"5", {0, 0}},
                          Case{";5", {0, 0}}, Case{"", {0, 0}}, Case{"0.25;-0.75", {0.25f, -0.75f}}}) {
        SCOPED_TRACE(c.text);
        Vec2 point = DataManager::Vector2FromString(c.text);
        EXPECT_FLOAT_EQ(point.x, c.expected.x);
        EXPECT_FLOAT_EQ(point.y, c.expected.y);
    }
    // Once something stands before the first semicolon, both coordinates must be numbers. "1;" and
    // "1;;2" have an empty second part and throw, whereas "5" and ";5" above fall back to the zero
    // point.
    for (const char* bad : {"a;1", "1;b", "1;", "1;;2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(DataManager::Vector2FromString(bad), std::runtime_error);
    }
}

// Bars separate the points, and each point follows the rules of the single-point form, including
// the ignored third part. There are three outcomes to keep apart: a list, no list at all
// (nullopt), and an exception for a list with a damaged member.
TEST(PointText, ReadsPointListsAsTheTablesWriteThem) {
    struct Case {
        const char* text;
        std::optional<std::vector<Vec2>> expected;
    };
    using Points = std::vector<Vec2>;
    // The texts expecting nullopt hold no point anywhere. "1,2" is among them because a comma does
    // not separate coordinates.
    for (const Case& c : {Case{"1;2|3;4", Points{{1, 2}, {3, 4}}}, Case{"1;2", Points{{1, 2}}},
                          Case{"1;2|3;4|-5;6.5", Points{{1, 2}, {3, 4}, {-5, 6.5f}}},
                          Case{"1;2;7|3;4", Points{{1, 2}, {3, 4}}}, Case{"1,2", std::nullopt},
                          Case{"", std::nullopt}, Case{"5", std::nullopt}, Case{";5", std::nullopt},
                          Case{"|", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        std::optional<std::vector<Vec2>> points = DataManager::Vector2ArrayFromString(c.text);
        // A mismatch ends the test here, so the comparison below never dereferences an empty
        // expected list.
        ASSERT_EQ(points.has_value(), c.expected.has_value());
        if (points) { EXPECT_EQ(*points, *c.expected); }
    }
    // Each of these holds at least one good point, so the text counts as a list and an empty or
    // incomplete member is an error. "1;2|" throws for its empty tail, although a lone "|" merely
    // gives no list.
    for (const char* bad : {"1;2|", "1;2||3;4", "1;2|3", "1;2|x;4", "|1;2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(DataManager::Vector2ArrayFromString(bad), std::runtime_error);
    }
}

// A missing price costs only its own row: the copy logs one error, leaves TOWER_B out and goes on
// to TOWER_C. A price that is present but unreadable stops the whole copy instead, as the next
// test shows.
TEST_F(TypedCopies, ATowerRowWithoutPriceIsSkippedAlone) {
    DataManager dm;
    dm.Dictionary_TowerData = DataManager::GetDoubleDictionaryFromXml(R"(<t>
  <item name="TOWER_A"><Price>20</Price><Power>5</Power></item>
  <item name="TOWER_B"><Power>7</Power></item>
  <item name="TOWER_C"><Price> -3 </Price></item>
</t>)");
    // The counter runs on across tests, so only the difference from this starting value means
    // anything.
    int errors = Log::ErrorCount();
    OrderedMap<std::string, TowerData> towers;
    dm.CopyDictionaryTowerData(towers);
    EXPECT_EQ(Log::ErrorCount(), errors + 1) << "the row without a price is reported";
    ASSERT_EQ(towers.size(), 2u);
    EXPECT_FALSE(towers.Contains("TOWER_B"));
    const TowerData& a = towers.at("TOWER_A");
    EXPECT_EQ(a.Name, "TOWER_A");
    EXPECT_EQ(a.Price, 20);
    // The copy fills in the name, the price and the column texts; the button fields stay at their
    // unset state.
    EXPECT_FALSE(a.isButtonPress);
    EXPECT_FALSE(a.btnData);
    // The columns are kept as text, and Price stays among them besides being parsed into its own
    // field.
    EXPECT_EQ((Pairs{a.Dictionary_Data.begin(), a.Dictionary_Data.end()}), (Pairs{{"Price", "20"}, {"Power", "5"}}));
    EXPECT_EQ(towers.at("TOWER_C").Price, -3) << "a sign and blanks around are allowed";
    EXPECT_EQ(towers.entries().back().first, "TOWER_C") << "table order kept";
}

// The price must be a whole number, so 2.5 throws. Rows go straight into the caller's map as they
// are read, without a rollback, so TOWER_A is still there afterwards.
TEST_F(TypedCopies, TowerCopyErrors) {
    DataManager dm;
    dm.Dictionary_TowerData = DataManager::GetDoubleDictionaryFromXml(
        R"(<t><item name="TOWER_A"><Price>20</Price></item><item name="TOWER_X"><Price>2.5</Price></item></t>)");
    OrderedMap<std::string, TowerData> towers;
    EXPECT_THROW(dm.CopyDictionaryTowerData(towers), std::runtime_error);
    EXPECT_TRUE(towers.Contains("TOWER_A")) << "rows before the error stay";

    dm.Dictionary_TowerData = DataManager::GetDoubleDictionaryFromXml(R"(<t><item name="TOWER_A"><Price>1</Price></item></t>)");
    // This depends on TOWER_A being left in the map by the first half. The new table is faultless
    // on its own; the clash with the held kind is what throws, so a caller has to pass a map
    // without these kinds.
    EXPECT_THROW(dm.CopyDictionaryTowerData(towers), std::runtime_error) << "a kind the map holds";
}

// The first row fills all the columns the record knows and adds number-like texts that must be
// left out of the numeric dictionary. The second has only the two required columns and shows the
// defaults for the rest.
TEST_F(TypedCopies, EnemyRowsBecomeTypedRecords) {
    DataManager dm;
    dm.Dictionary_UnitEnemyData = DataManager::GetDoubleDictionaryFromXml(R"(<t>
  <item name="Tank_1">
    <pathtype>GROUND</pathtype>
    <image>tank</image>
    <animateframe>f0 f1  f2</animateframe>
    <imageleg1>leg_a</imageleg1>
    <imageleg2>leg_b</imageleg2>
    <offset>0.5;-1</offset>
    <size>2;3</size>
    <soldier>2</soldier>
    <particleposition>1;2|3;4</particleposition>
    <explosionposition>0;1</explosionposition>
    <health>120</health>
    <velosity>.5</velosity>
    <armor> 3</armor>
    <money>-5</money>
    <weight>1e3</weight>
    <unittype>TANK</unittype>
  </item>
  <item name="Plane">
    <pathtype>1</pathtype>
    <unittype>AIR_LIGHT</unittype>
  </item>
</t>)");
    OrderedMap<std::string, UnitEnemyData> enemies;
    dm.CopyDictionaryUnitEnemyData(enemies);
    ASSERT_EQ(enemies.size(), 2u);
    const UnitEnemyData& tank = enemies.at("Tank_1");
    EXPECT_EQ(tank.Name, "Tank_1");
    EXPECT_EQ(tank.PathType, PATH_TYPE::GROUND);
    EXPECT_EQ(tank.UnitType, UNIT_TYPE::TANK);
    EXPECT_EQ(tank.ImageName, "tank");
    // Checked with ASSERT because the next line dereferences the optional.
    ASSERT_TRUE(tank.AnimateFrame);
    EXPECT_EQ(*tank.AnimateFrame, (std::vector<std::string>{"f0", "f1", "", "f2"})) << "split at every single blank";
    EXPECT_EQ(tank.ImageLeg1, "leg_a");
    EXPECT_EQ(tank.ImageLeg2, "leg_b");
    EXPECT_EQ(tank.PhysicsOffset, (Vec2{0.5f, -1}));
    EXPECT_EQ(tank.PhysicsSize, (Vec2{2, 3}));
    EXPECT_EQ(tank.createSoldierCount, 2);
    // Comparing an optional with a plain vector is false when the optional is empty, so an unread
    // list fails here without a separate check.
    EXPECT_EQ(tank.ParticlePosition, (std::vector<Vec2>{{1, 2}, {3, 4}}));
    EXPECT_EQ(tank.ExplosionPosition, (std::vector<Vec2>{{0, 1}}));
    std::vector<std::pair<std::string, float>> numbers(tank.Dictionary_Data.begin(), tank.Dictionary_Data.end());
    // Only health, soldier and velosity pass the plain-number rule. " 3" fails for its blank, "-5"
    // for its sign and "1e3" for its exponent, and the point columns fail for their semicolons.
    // They are left out without an error, so a lookup of armor finds nothing. The soldier count
    // appears here as well as in its own field.
    EXPECT_EQ(numbers, (std::vector<std::pair<std::string, float>>{{"soldier", 2}, {"health", 120}, {"velosity", 0.5f}}))
        << "only plain numbers: no blank, sign or exponent";

    const UnitEnemyData& plane = enemies.at("Plane");
    EXPECT_EQ(plane.PathType, PATH_TYPE::AIR) << "a member's number is accepted";
    EXPECT_EQ(plane.UnitType, UNIT_TYPE::AIR_LIGHT);
    EXPECT_TRUE(plane.ImageName.empty());
    // Absent lists stay empty optionals, which differs from a list with no entries, while an
    // absent offset is the zero point and an absent soldier count is 0.
    EXPECT_FALSE(plane.AnimateFrame);
    EXPECT_FALSE(plane.ParticlePosition);
    EXPECT_FALSE(plane.ExplosionPosition);
    EXPECT_EQ(plane.PhysicsOffset, (Vec2{0, 0}));
    EXPECT_EQ(plane.createSoldierCount, 0);
    EXPECT_TRUE(plane.Dictionary_Data.Contains("pathtype")) << "\"1\" is a plain number as well";
}

// A faulty enemy row stops the copy with an exception that names the row, unlike a tower row
// without a price, which is only logged and skipped.
TEST_F(TypedCopies, EnemyCopyErrors) {
    struct Case {
        const char* what;
        const char* row;
    };
    // Both type columns are required. Members match by exact letter case, and a number counts only
    // if a member has it: "1" is accepted as AIR in the test above, but 3 belongs to no path type.
    for (const Case& c : {Case{"no pathtype", "<unittype>TANK</unittype>"},
                          Case{"no unittype", "<pathtype>SEA</pathtype>"},
                          Case{"lower-case member", "<pathtype>ground</pathtype><unittype>TANK</unittype>"},
                          Case{"number of no member", "<pathtype>3</pathtype><unittype>TANK</unittype>"},
                          Case{"bad soldier count", "<pathtype>SEA</pathtype><unittype>SEA</unittype><soldier>x</soldier>"},
                          Case{"bad point", "<pathtype>SEA</pathtype><unittype>SEA</unittype><size>a;b</size>"},
                          Case{"bad list", "<pathtype>SEA</pathtype><unittype>SEA</unittype><particleposition>1;2|</particleposition>"}}) {
        SCOPED_TRACE(c.what);
        DataManager dm;
        dm.Dictionary_UnitEnemyData = DataManager::GetDoubleDictionaryFromXml(
            std::string("<t><item name=\"Good\"><pathtype>AIR</pathtype><unittype>AIR</unittype></item><item name=\"Bad\">") +
            c.row + "</item></t>");
        OrderedMap<std::string, UnitEnemyData> enemies;
        try {
            dm.CopyDictionaryUnitEnemyData(enemies);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"Bad\""), std::string::npos) << e.what();
        }
        // The one entry is Good. The failing row is not added half filled, even where the fault
        // lies in a late column such as the particle list.
        EXPECT_EQ(enemies.size(), 1u) << "the rows before the error stay";
    }
}

// Strikes have no required column: STRIKE_MINE is empty and still becomes a record. From
// STRIKE_AIR, "air" and "-1" are dropped silently because neither is a plain number.
TEST_F(TypedCopies, StrikeRowsKeepTheirPlainNumbers) {
    DataManager dm;
    dm.Dictionary_StrikeData = DataManager::GetDoubleDictionaryFromXml(R"(<t>
  <item name="STRIKE_AIR"><Power>50</Power><Reload>12.5</Reload><Name>air</Name><Offset>-1</Offset></item>
  <item name="STRIKE_MINE"/>
</t>)");
    OrderedMap<std::string, StrikeData> strikes;
    dm.CopyDictionaryStrikeData(strikes);
    ASSERT_EQ(strikes.size(), 2u);
    const StrikeData& air = strikes.at("STRIKE_AIR");
    EXPECT_EQ(air.Name, "STRIKE_AIR");
    std::vector<std::pair<std::string, float>> numbers(air.Dictionary_Data.begin(), air.Dictionary_Data.end());
    EXPECT_EQ(numbers, (std::vector<std::pair<std::string, float>>{{"Power", 50}, {"Reload", 12.5f}}));
    EXPECT_TRUE(strikes.at("STRIKE_MINE").Dictionary_Data.empty());
    // Copying the same table again into the filled map throws, the same rule as for towers.
    EXPECT_THROW(dm.CopyDictionaryStrikeData(strikes), std::runtime_error) << "kinds the map holds";
}

// Power stands in all three upgrades of TOWER_A with 10, 20 and 30, so a collected list shows
// exactly which upgrades took part. PriceSale is only in the third. The type attribute occurs
// filled, empty and absent, and STRIKE_B is the kind that never gets states.
const char* const kTree = R"(<upgradetree>
  <item name="TOWER_A">
    <upgrade name="UPGRADE_1" descriptionid="DESC_1" imagename="icon_1">
      <Power type="increase_percent">10</Power>
      <FireRadius>2.5</FireRadius>
    </upgrade>
    <upgrade name="UPGRADE_2" descriptionid="DESC_2">
      <Power type="">20</Power>
    </upgrade>
    <upgrade name="UPGRADE_3"><PriceSale type="percent">100</PriceSale><Power>30</Power></upgrade>
  </item>
  <item name="STRIKE_B">
    <upgrade name="UPGRADE_1"><Reload>5</Reload></upgrade>
  </item>
</upgradetree>)";

TEST_F(UpgradeTreeReader, ReadsKindsUpgradesAndOperationsInOrder) {
    DataManager dm;
    ASSERT_TRUE(dm.ReadUpgradeData(kTree));
    ASSERT_EQ(dm.Dictionary_UpgradeTower.size(), 2u);
    const auto& upgrades = dm.Dictionary_UpgradeTower.at("TOWER_A").Dictionary_UpgradeData;
    ASSERT_EQ(upgrades.size(), 3u);
    const UpgradeData& first = upgrades.at("UPGRADE_1");
    EXPECT_EQ(first.descriptionId, "DESC_1");
    EXPECT_EQ(first.imagename, "icon_1");
    ASSERT_EQ(first.Dictionary_Data.size(), 2u);
    // Checked by position, since looking the name up would not show that document order is kept.
    EXPECT_EQ(first.Dictionary_Data.entries()[0].first, "Power");
    EXPECT_FLOAT_EQ(first.Dictionary_Data.at("Power").upgradeValue, 10);
    EXPECT_EQ(first.Dictionary_Data.at("Power").upgradeType, "increase_percent");
    EXPECT_FLOAT_EQ(first.Dictionary_Data.at("FireRadius").upgradeValue, 2.5f);
    // An absent type attribute gives an empty optional, just as an empty one does for UPGRADE_2
    // below.
    EXPECT_FALSE(first.Dictionary_Data.at("FireRadius").upgradeType);
    EXPECT_FALSE(upgrades.at("UPGRADE_2").imagename);
    EXPECT_FALSE(upgrades.at("UPGRADE_2").Dictionary_Data.at("Power").upgradeType) << "an empty type is none";
    EXPECT_EQ(upgrades.at("UPGRADE_3").Dictionary_Data.size(), 2u) << "adjacent characteristics are all read";
}

// The tree reader reports failure by returning false and logging, where the table reader throws.
// It fills the map kind by kind, so after a failure the map is partly filled and the return value
// must be checked.
TEST_F(UpgradeTreeReader, ErrorsKeepTheKindsReadBefore) {
    struct Case {
        const char* what;
        const char* secondItem;
        const char* message;
    };
    for (const Case& c : {
             // The message quotes the number text unchanged, so the blank in "TryParse( 5)" is the
             // offending one.
             Case{"signed number", "<item name=\"K\"><upgrade name=\"UPGRADE_1\"><Power>-5</Power></upgrade></item>",
                  "LoadUpgradeData() TryParse(-5) is invalid"},
             Case{"blank in number", "<item name=\"K\"><upgrade name=\"UPGRADE_1\"><Power> 5</Power></upgrade></item>",
                  "LoadUpgradeData() TryParse( 5) is invalid"},
             Case{"characteristic twice",
                  "<item name=\"K\"><upgrade name=\"UPGRADE_1\"><P>1</P><P>2</P></upgrade></item>", "named twice"},
             Case{"upgrade twice",
                  "<item name=\"K\"><upgrade name=\"UPGRADE_1\"/><upgrade name=\"UPGRADE_1\"/></item>", "named twice"},
             Case{"kind twice", "<item name=\"A\"/>", "named twice"},
         }) {
        SCOPED_TRACE(c.what);
        DataManager dm;
        // The faulty item stands between a good kind A and a good kind Z, which separates what was
        // read before the error from what would follow it. In the last case the fault is a second
        // A, and the first one survives.
        std::string text = std::string("<t><item name=\"A\"><upgrade name=\"UPGRADE_1\"><P>1</P></upgrade></item>") +
                           c.secondItem + "<item name=\"Z\"/></t>";
        EXPECT_FALSE(dm.ReadUpgradeData(text));
        EXPECT_NE(Log::LastError().find(c.message), std::string::npos) << Log::LastError();
        EXPECT_TRUE(dm.Dictionary_UpgradeTower.Contains("A"));
        EXPECT_FALSE(dm.Dictionary_UpgradeTower.Contains("Z")) << "kinds after the error are not read";
    }
}

// The query walks the upgrades in tree order and gathers their operations while the state is
// exactly "open". In the gap case UPGRADE_2 is "close", so the open UPGRADE_3 behind it adds
// nothing and Power is {10}, not {10, 30}. A missing state or "Open" with a capital ends the chain
// in the same way.
TEST_F(UpgradeTreeReader, BoughtChainStopsAtTheFirstUpgradeNotOpen) {
    DataManager dm;
    ASSERT_TRUE(dm.ReadUpgradeData(kTree));
    auto states = [](std::vector<std::pair<std::string, std::string>> entries) {
        SerializableDictionary<std::string, std::string> map;
        for (auto& [k, v] : entries) map.Add(k, v);
        return map;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> status;
        std::vector<float> power;  // the Power operations collected, in order
        bool sale;                 // whether PriceSale has a list
    };
    for (const Case& c : {
             Case{"none bought", {{"UPGRADE_1", "close"}, {"UPGRADE_2", "locked"}, {"UPGRADE_3", "locked"}}, {}, false},
             Case{"gap", {{"UPGRADE_1", "open"}, {"UPGRADE_2", "close"}, {"UPGRADE_3", "open"}}, {10}, false},
             Case{"two", {{"UPGRADE_1", "open"}, {"UPGRADE_2", "open"}, {"UPGRADE_3", "close"}}, {10, 20}, false},
             Case{"all", {{"UPGRADE_1", "open"}, {"UPGRADE_2", "open"}, {"UPGRADE_3", "open"}}, {10, 20, 30}, true},
             Case{"state missing", {{"UPGRADE_1", "open"}, {"UPGRADE_3", "open"}}, {10}, false},
             Case{"letter case", {{"UPGRADE_1", "Open"}}, {}, false},
         }) {
        SCOPED_TRACE(c.what);
        // One manager serves all the cases, so the states of the case before are removed first.
        dm.Dictionary_UpgradeStatus.clear();
        dm.Dictionary_UpgradeStatus.Add("TOWER_A", states(c.status));
        DataManager::UpgradeListValue lists;
        // True means that the kind has both a tree and states, not that anything was bought: the
        // case with no open upgrade also returns true and leaves the lists empty.
        EXPECT_TRUE(dm.GetUpgradeDataList("TOWER_A", lists));
        std::vector<float> power;
        if (const auto* ops = lists.Find("Power"))
            for (const UpgradeDataOperation& op : *ops) power.push_back(op.upgradeValue);
        EXPECT_EQ(power, c.power);
        // Only UPGRADE_3 has this characteristic, so its list exists just when the chain runs to
        // the end.
        EXPECT_EQ(lists.Contains("PriceSale"), c.sale);
        // The first operation comes from UPGRADE_1, whose type must travel along with its value.
        if (!c.power.empty()) { EXPECT_EQ(lists.at("Power").front().upgradeType, "increase_percent"); }
    }
}

// Each half of the condition is missing once: STRIKE_B has a tree but no states, the other kind
// has states but no tree. Both calls return false.
TEST_F(UpgradeTreeReader, KindsWithoutTreeOrStatesLeaveTheMapAlone) {
    DataManager dm;
    ASSERT_TRUE(dm.ReadUpgradeData(kTree));
    SerializableDictionary<std::string, std::string> open;
    open.Add("UPGRADE_1", "open");
    dm.Dictionary_UpgradeStatus.Add("TOWER_NOT_IN_TREE", open);
    DataManager::UpgradeListValue lists;
    // An entry made beforehand shows that a refused query neither clears the caller's map nor adds
    // to it.
    lists["Existing"].push_back({1, std::nullopt});
    EXPECT_FALSE(dm.GetUpgradeDataList("STRIKE_B", lists)) << "in the tree, no states";
    EXPECT_FALSE(dm.GetUpgradeDataList("TOWER_NOT_IN_TREE", lists)) << "states, no tree";
    EXPECT_EQ(lists.size(), 1u);
    // The map has no list for Power, so the base value 12.5 comes back unchanged.
    EXPECT_FLOAT_EQ(DataManager::SetUpgradeDataValue("Power", lists, 12.5f), 12.5f);
}

}  // namespace
