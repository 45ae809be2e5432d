// Keeps the shipped data honest: every table, the upgrade tree and the three first-start documents
// parse, hold every row and column the game reads, and agree with each other and with the built-in
// tower price table.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/TowerPriceTable.h"

namespace {

// Reads the shipped XML files directly with pugixml and checks their form, their values and their
// references to each other. Parse loads a file; ReadTable and ByName turn flat tables into rows by
// name, while ReadMap and its relatives unpack the nested key and value form of the first-start
// documents. The column lists and level order kept here are the expected side of the comparisons.
// Helpers report with EXPECT, so a fault found while reading fails the calling test yet lets it go
// on. Tests use ASSERT or a returned flag where later lines depend on a value. Each test reads its
// files afresh, so their order does not matter.
const std::string kDataDir = TD_DATA_DIR;

const char* const kPriceFile = "tables/Price.xml";
const char* const kTowerFile = "tables/TowerData.xml";
const char* const kEnemyFile = "tables/UnitEnemyData.xml";
const char* const kStrikeFile = "tables/StrikeData.xml";
const char* const kUpgradeFile = "tables/UpgradeData.xml";
const char* const kUserDataFile = "firststart/UserData.xml";
const char* const kLevelsFile = "firststart/UserDataLevels.xml";
const char* const kUpgradeStatusFile = "firststart/UserDataUpgradeStatus.xml";

// The built-in price by kind that the towers use for upgrade and sale prices: the game's own table.
const std::map<std::string, int> kBuiltInTowerPrice(TowerPriceTable::Entries().begin(), TowerPriceTable::Entries().end());
const char* const kCommandPost = "TOWER_COMMAND_POST";

// The 25 levels in the order of the achievement table.
const std::vector<std::string> kLevelOrder = {
    "Level 01", "Level 08", "Level 04", "Level 09", "Level 21", "Level 30", "Level 71 a",
    "Level 24", "Level 16", "Level 05", "Level 22", "Level 35", "Level 51", "Level 06",
    "Level 23", "Level 07", "Level 15", "Level 39", "Level 57", "Level 72", "Level 12",
    "Level 26", "Level 14", "Level 17", "Level 54",
};
// The order counts, since the names read from each level are compared with this list as a
// sequence.
const std::vector<std::string> kDifficulties = {"easy", "medium", "hard", "nightmare"};
const std::vector<std::string> kResultKeys = {"score", "health", "time", "award", "achivements"};

// Binary mode keeps carriage returns in the text, which the line check relies on. A file that
// cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& relative) {
    std::ifstream in(kDataDir + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses a data file; an empty error means success.
std::string Parse(const std::string& relative, pugi::xml_document& doc) {
    std::string text = ReadFile(relative);
    if (text.empty()) return "missing or empty: " + kDataDir + "/" + relative;
    // The parser works on its own copy of the buffer, so the document stays valid after the local
    // text is gone.
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) return relative + ": " + result.description() + " at offset " + std::to_string(result.offset);
    return "";
}

// Digits with at most one decimal point, nothing else: the readers' plain-number rule.
bool IsPlainNumber(const std::string& text) {
    // Passes "20", "0.5" and ".5"; rejects "-1", "1e3", "1.2.3", a lone "." and the empty text,
    // which has no digit.
    int digits = 0, points = 0;
    for (char c : text) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        if (std::isdigit(static_cast<unsigned char>(c))) ++digits;
        else if (c == '.') ++points;
        else return false;
    }
    return digits > 0 && points <= 1;
}

bool IsWholeNumber(const std::string& text) {
    // The empty text is ruled out separately because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// An invariant decimal with an optional leading minus (point coordinates).
bool IsSignedDecimal(const std::string& text) {
    // Just one minus is removed: "-0.5" is tested as "0.5", while "--1" still holds a sign and "-"
    // leaves nothing, so both fail.
    return !text.empty() && IsPlainNumber(text[0] == '-' ? text.substr(1) : text);
}

// A point is two signed decimals with exactly one semicolon between them. "1.5;-2" passes, "1;2;3"
// fails on the second semicolon, and ";2" fails because its left half is empty.
bool IsPoint(const std::string& text) {
    std::size_t semicolon = text.find(';');
    if (semicolon == std::string::npos || text.find(';', semicolon + 1) != std::string::npos) return false;
    return IsSignedDecimal(text.substr(0, semicolon)) && IsSignedDecimal(text.substr(semicolon + 1));
}

// Cuts the text at each bar and tests the pieces in turn: "0;1|2;3" gives "0;1" and then "2;3". An
// empty text, a doubled bar or a bar at the end leaves an empty piece, which is not a point, so
// the list is rejected.
bool IsPointList(const std::string& text) {
    std::size_t start = 0;
    while (true) {
        std::size_t bar = text.find('|', start);
        if (!IsPoint(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start))) return false;
        if (bar == std::string::npos) return true;
        start = bar + 1;
    }
}

// strtod returns 0 for text without a number and ignores whatever follows one, so a malformed
// value goes unnoticed here. Check the text form first where the result matters.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// One table row, its columns kept as text in document order. Keeping the text lets the tests judge
// how a number is written as well as its value.
struct Row {
    std::string name;
    std::vector<std::pair<std::string, std::string>> columns;

    // Returns null for an absent column, which keeps it apart from a present but empty one;
    // optional columns are tested this way. If a column occurs twice the first one wins. The
    // pointer is into this row and lasts only while the row does.
    const std::string* Find(const std::string& column) const {
        for (const auto& [key, value] : columns)
            if (key == column) return &value;
        return nullptr;
    }
};

// Reads a data table: every "item" element is a row, each child element a column.
std::vector<Row> ReadTable(const std::string& relative) {
    pugi::xml_document doc;
    std::string error = Parse(relative, doc);
    // A parse error fails the calling test but does not end the read, so the rows returned
    // afterwards may be few or none.
    EXPECT_EQ(error, "");
    std::vector<Row> rows;
    // The query finds items at any depth, so the name of the root element does not matter.
    for (pugi::xpath_node node : doc.select_nodes("//item")) {
        Row row{node.node().attribute("name").value(), {}};
        for (pugi::xml_node column : node.node().children()) {
            // Comments and loose text between the columns are nodes too and must not become
            // columns.
            if (column.type() != pugi::node_element) continue;
            // A column must hold plain text, because the text read below would leave out the
            // content of nested elements.
            EXPECT_FALSE(column.first_child().type() == pugi::node_element)
                << relative << ": column " << column.name() << " of " << row.name << " has child elements";
            row.columns.emplace_back(column.name(), column.text().get());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Indexes the rows by name and reports nameless and repeated ones. For a repeated name emplace
// keeps the first row, so the map is then smaller than the table.
std::map<std::string, Row> ByName(const std::vector<Row>& rows) {
    std::map<std::string, Row> named;
    for (const Row& row : rows) {
        EXPECT_FALSE(row.name.empty()) << "a row without a name";
        EXPECT_TRUE(named.emplace(row.name, row).second) << "row named twice: " << row.name;
    }
    return named;
}

// Checks that every listed column is present and a plain number; false when one is not.
bool ExpectNumericColumns(const Row& row, const std::vector<std::string>& columns, const char* file) {
    bool good = true;
    // The loop goes on after a bad column so that one run reports them all. Callers use the
    // returned flag to decide whether the columns may be dereferenced and converted.
    for (const std::string& column : columns) {
        const std::string* value = row.Find(column);
        if (!value) {
            ADD_FAILURE() << file << ": row " << row.name << " lacks " << column;
            good = false;
        } else if (!IsPlainNumber(*value)) {
            ADD_FAILURE() << file << ": " << row.name << "." << column << " = '" << *value << "'";
            good = false;
        }
    }
    return good;
}

// The serialized-map form: a container element holding items of one key element and one value element.
std::vector<std::pair<std::string, pugi::xml_node>> ReadMap(pugi::xml_node container) {
    std::vector<std::pair<std::string, pugi::xml_node>> entries;
    std::set<std::string> seen;
    for (pugi::xml_node item : container.children()) {
        EXPECT_STREQ(item.name(), "item") << "in " << container.name();
        // pugixml answers with empty nodes where a child or sibling is absent, so a malformed item
        // fails the name checks below instead of crashing.
        pugi::xml_node key = item.first_child();
        pugi::xml_node value = key.next_sibling();
        EXPECT_STREQ(key.name(), "key");
        EXPECT_STREQ(value.name(), "value");
        EXPECT_TRUE(value.next_sibling().empty()) << "extra element after value";
        EXPECT_STREQ(key.first_child().name(), "string");
        // A value wraps exactly one typed element, such as a string or a nested record, and that
        // inner element is what the caller receives.
        EXPECT_TRUE(value.first_child().next_sibling().empty()) << "value holds more than one element";
        std::string keyText = key.first_child().text().get();
        EXPECT_TRUE(seen.insert(keyText).second) << "key twice in " << container.name() << ": " << keyText;
        // The node is only a handle into the parsed document, so the caller must keep that
        // document alive while using the entries.
        entries.emplace_back(keyText, value.first_child());
    }
    return entries;
}

// Narrows the map form to string values and copies them out, so unlike the nodes of ReadMap the
// result does not depend on the document.
std::vector<std::pair<std::string, std::string>> ReadStringMap(pugi::xml_node container) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& [key, value] : ReadMap(container)) {
        EXPECT_STREQ(value.name(), "string") << "value of " << key;
        entries.emplace_back(key, value.text().get());
    }
    return entries;
}

// An absent list element arrives as an empty node without children and gives an empty list.
std::vector<std::string> ReadStringList(pugi::xml_node list) {
    std::vector<std::string> items;
    for (pugi::xml_node item : list.children()) {
        EXPECT_STREQ(item.name(), "string") << "in " << list.name();
        items.push_back(item.text().get());
    }
    return items;
}

// One upgrade with its operations as name and text pairs. A vector rather than a map keeps a
// characteristic that is listed twice visible to the tree test.
struct Upgrade {
    std::string name, descriptionId, imageName;
    std::vector<std::pair<std::string, std::string>> operations;
};

// The upgrade tree in document order: kind → its upgrades.
std::vector<std::pair<std::string, std::vector<Upgrade>>> ReadUpgradeTree() {
    pugi::xml_document doc;
    EXPECT_EQ(Parse(kUpgradeFile, doc), "");
    std::vector<std::pair<std::string, std::vector<Upgrade>>> tree;
    for (pugi::xpath_node node : doc.select_nodes("//item")) {
        std::vector<Upgrade> upgrades;
        for (pugi::xml_node up : node.node().children("upgrade")) {
            // An absent attribute reads as empty text, which the tree test rejects for the name,
            // the description and the image.
            Upgrade upgrade{up.attribute("name").value(), up.attribute("descriptionid").value(),
                            up.attribute("imagename").value(), {}};
            for (pugi::xml_node op : up.children())
                if (op.type() == pugi::node_element) upgrade.operations.emplace_back(op.name(), op.text().get());
            upgrades.push_back(std::move(upgrade));
        }
        tree.emplace_back(node.node().attribute("name").value(), std::move(upgrades));
    }
    return tree;
}

TEST(DataFiles, ParseWithOneElementPerLine) {
    for (const char* file : {kPriceFile, kTowerFile, kEnemyFile, kStrikeFile, kUpgradeFile, kUserDataFile,
                             kLevelsFile, kUpgradeStatusFile}) {
        SCOPED_TRACE(file);
        pugi::xml_document doc;
        ASSERT_EQ(Parse(file, doc), "");
        std::string text = ReadFile(file);
        // Searching backwards from position 0 can match only at the very start, so blank lines or
        // a byte order mark before the declaration fail.
        EXPECT_EQ(text.rfind("<?xml", 0), 0u) << "starts with its XML declaration";
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            int startTags = 0;
            // Only "<" followed by a letter counts as a start tag, so closing tags, comments and
            // the XML declaration do not: "<Price>20</Price>" counts as one. Writing the bound as
            // i + 1 keeps an empty line from wrapping the unsigned size below zero.
            for (std::size_t i = 0; i + 1 < line.size(); ++i)
                if (line[i] == '<' && std::isalpha(static_cast<unsigned char>(line[i + 1]))) ++startTags;
            EXPECT_LE(startTags, 1) << "line " << number << ": " << line;
            // getline removes just the line feed, so a Windows line ending would leave its
            // carriage return here.
            EXPECT_EQ(line.find('\r'), std::string::npos) << "line " << number;
        }
    }
}

TEST(DataFiles, ColumnTextsHaveNoSurroundingBlanks) {
    // Only the four flat tables are covered; the upgrade tree and the first-start documents are
    // not made of rows with text columns.
    for (const char* file : {kPriceFile, kTowerFile, kEnemyFile, kStrikeFile}) {
        for (const Row& row : ReadTable(file))
            for (const auto& [column, value] : row.columns) {
                SCOPED_TRACE(std::string(file) + ": " + row.name + "." + column);
                EXPECT_FALSE(value.empty());
                EXPECT_FALSE(std::isspace(static_cast<unsigned char>(value.front())));
                EXPECT_FALSE(std::isspace(static_cast<unsigned char>(value.back())));
            }
    }
}

// The columns the tower base reads from every row, and those each kind and its shells add.
const std::vector<std::string> kTowerBaseColumns = {
    "Price", "FireRadius", "FireRadiusInside", "isRotateTower", "accelerationTowerRotation",
    "HellFireReload", "HellFireTime", "baseRadius", "FireReload", "UpgradeTimeDefaultSec"};
// The keys are also the full list of tower kinds the table may hold, so a new tower row needs an
// entry here even when it adds no columns.
const std::map<std::string, std::vector<std::string>> kTowerKindColumns = {
    {"TOWER_MACHINE_GUN", {"Power", "PowerView", "ArmorDestructionForce"}},
    {"TOWER_LAZER", {"Power", "PowerView", "ArmorDestructionForce"}},
    {"TOWER_NITROGEN", {"FrozenVelosityCoeff", "FrozenTime", "FireRadiusWeapon"}},
    {"TOWER_LIGHTNING", {"Power", "PowerView", "DamageCountTargets", "ArmorDestructionForce"}},
    {"TOWER_FLAMETHROWER",
     {"Power", "PowerView", "BurningPower", "BurningLifeTime", "FireRadiusWeapon", "ArmorDestructionForce"}},
    {"TOWER_ROCKET_LAUNCHER",
     {"FireReloadVolley", "CountShots", "Power", "PowerView", "WeaponVelosity", "ArmorDestructionForce"}},
    {"TOWER_HOWITZER", {"Power", "PowerView", "WeaponVelosity", "FireRadiusWeapon", "ArmorDestructionForce"}},
    {"TOWER_TORNADO",
     {"FireReloadVolley", "CountShots", "Power", "PowerView", "HomingMissiles", "WeaponVelosity",
      "FireRadiusWeapon", "ArmorDestructionForce"}},
    {kCommandPost, {}},
};

TEST(TowerTable, EveryRowHasTheColumnsItsKindReads) {
    std::vector<Row> rows = ReadTable(kTowerFile);
    std::map<std::string, Row> towers = ByName(rows);
    // Equal sizes here and the lookup of each kind below together prove that the table holds
    // exactly the listed kinds, with none extra.
    ASSERT_EQ(towers.size(), kTowerKindColumns.size());
    for (const auto& [kind, extra] : kTowerKindColumns) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(towers.count(kind), 1u);
        const Row& row = towers.at(kind);
        bool base = ExpectNumericColumns(row, kTowerBaseColumns, kTowerFile);
        // The call stands first so that the kind's own columns are checked and reported even if a
        // base column has already failed. Past this line every listed column exists and is a
        // number, which the dereferences below need.
        if (!ExpectNumericColumns(row, extra, kTowerFile) || !base) continue;
        EXPECT_TRUE(IsWholeNumber(*row.Find("Price")));
        // Compared as text, so the flag must be written as a single digit; "1.0" would fail.
        EXPECT_TRUE(*row.Find("isRotateTower") == "0" || *row.Find("isRotateTower") == "1");
        EXPECT_GE(Number(*row.Find("baseRadius")), 1.625);
        // The inner radius must be strictly smaller, otherwise no ring would be left between the
        // two.
        EXPECT_GT(Number(*row.Find("FireRadius")), Number(*row.Find("FireRadiusInside")));
        EXPECT_GT(Number(*row.Find("FireReload")), 0.0);
        EXPECT_GT(Number(*row.Find("UpgradeTimeDefaultSec")), 0.0);
        EXPECT_GT(Number(*row.Find("HellFireReload")), 0.0);
        EXPECT_GT(Number(*row.Find("HellFireTime")), 0.0);
        // Only some kinds have this column, so it is checked where it occurs.
        if (const std::string* shots = row.Find("CountShots")) { EXPECT_GE(Number(*shots), 1.0); }
        if (const std::string* chain = row.Find("DamageCountTargets")) {
            EXPECT_GE(Number(*chain), 1.0);
            EXPECT_LE(Number(*chain), 4.0);
        }
    }
    // The copy stops at the first row without a price, so every row carries one.
    for (const Row& row : rows) EXPECT_NE(row.Find("Price"), nullptr) << row.name;
}

TEST(TowerTable, PricesEqualTheBuiltInStagePrices) {
    std::map<std::string, Row> towers = ByName(ReadTable(kTowerFile));
    for (const auto& [kind, price] : kBuiltInTowerPrice) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(towers.count(kind), 1u);
        ASSERT_NE(towers.at(kind).Find("Price"), nullptr);
        // Compares text with text, so a price written as "20.0" or "020" fails although its value
        // is 20.
        EXPECT_EQ(*towers.at(kind).Find("Price"), std::to_string(price));
    }
    // Any kind outside the built-in table upgrades and sells for nothing, so it is placed for nothing.
    for (const auto& [name, row] : towers) {
        if (kBuiltInTowerPrice.count(name)) continue;
        ASSERT_NE(row.Find("Price"), nullptr) << name;
        EXPECT_EQ(*row.Find("Price"), "0") << name;
    }
}

const std::vector<std::string> kEnemyNumericColumns = {
    "health", "chealth", "armor", "carmor", "money", "cmoney", "velosity", "playerdamage"};
// Used in two ways: a row's type must be one of these, and the table as a whole must use all of
// them.
const std::set<std::string> kEnemyUnitTypes = {"HUMAN", "MACHINE", "TANK", "ROBOT",
                                               "AIR",   "SEA",     "AIR_LIGHT", "SEA_LIGHT"};

// Gives the path type that belongs to a unit type. GROUND is the fallback and would also be
// returned for an unknown type, so the caller checks the type against the known set first.
std::string RoadOf(const std::string& unitType) {
    if (unitType == "AIR" || unitType == "AIR_LIGHT") return "AIR";
    if (unitType == "SEA" || unitType == "SEA_LIGHT") return "SEA";
    return "GROUND";
}

TEST(EnemyTable, EveryRowHasTheEnemyColumns) {
    std::map<std::string, Row> enemies = ByName(ReadTable(kEnemyFile));
    ASSERT_FALSE(enemies.empty());
    for (const auto& [name, row] : enemies) {
        SCOPED_TRACE(name);
        // The result is only remembered here, so the text columns of the row are still checked
        // when a number is bad.
        bool numbers = ExpectNumericColumns(row, kEnemyNumericColumns, kEnemyFile);
        const std::string* path = row.Find("pathtype");
        const std::string* unit = row.Find("unittype");
        // A failed ASSERT ends the whole test, not just this row, so the rows after it are not
        // looked at in that run.
        ASSERT_NE(path, nullptr);
        ASSERT_NE(unit, nullptr);
        ASSERT_EQ(kEnemyUnitTypes.count(*unit), 1u) << *unit;
        EXPECT_EQ(*path, RoadOf(*unit));
        ASSERT_NE(row.Find("image"), nullptr);
        EXPECT_FALSE(row.Find("image")->empty());
        // The value checks below dereference the numeric columns, so a row lacking one has to be
        // left before them.
        if (!numbers) continue;
        EXPECT_GT(Number(*row.Find("health")), 0.0);
        EXPECT_GT(Number(*row.Find("velosity")), 0.0);
        EXPECT_GT(Number(*row.Find("playerdamage")), 0.0);
        EXPECT_GT(Number(*row.Find("money")), 0.0);
        for (const char* point : {"offset", "size"}) {
            ASSERT_NE(row.Find(point), nullptr) << point;
            EXPECT_TRUE(IsPoint(*row.Find(point))) << point << " = " << *row.Find(point);
        }
        // Both lists are optional, but when present each piece between the bars must be a valid
        // point.
        for (const char* list : {"particleposition", "explosionposition"})
            if (const std::string* value = row.Find(list)) { EXPECT_TRUE(IsPointList(*value)) << list; }
        if (const std::string* frames = row.Find("animateframe")) {
            // Frame names are separated by single spaces, so two spaces in a row would enclose an
            // empty name.
            EXPECT_EQ(frames->find("  "), std::string::npos) << "an empty frame name";
            ASSERT_NE(row.Find("animationtime"), nullptr) << "frames need a frame time";
            EXPECT_TRUE(IsPlainNumber(*row.Find("animationtime")));
        }
        // Robots need two leg images in addition to the image required of every unit.
        if (*unit == "ROBOT") {
            EXPECT_NE(row.Find("imageleg1"), nullptr);
            EXPECT_NE(row.Find("imageleg2"), nullptr);
        }
        if (const std::string* soldier = row.Find("soldier")) {
            EXPECT_TRUE(IsWholeNumber(*soldier));
            EXPECT_TRUE(*unit == "MACHINE" || *unit == "TANK") << "only wrecks release soldiers";
        }
        if (const std::string* boss = row.Find("boss")) { EXPECT_TRUE(IsPlainNumber(*boss)); }
    }
}

TEST(EnemyTable, HoldsTheSoldiersAndEveryUnitKind) {
    std::map<std::string, Row> enemies = ByName(ReadTable(kEnemyFile));
    for (const char* soldier : {"Soldier_1", "Soldier_2", "Soldier_3", "Soldier_4"}) {
        SCOPED_TRACE(soldier);
        ASSERT_EQ(enemies.count(soldier), 1u);
        EXPECT_EQ(*enemies.at(soldier).Find("unittype"), "HUMAN");
        EXPECT_EQ(*enemies.at(soldier).Find("pathtype"), "GROUND");
    }
    std::set<std::string> kinds;
    std::set<std::string> bossRoads;
    for (const auto& [name, row] : enemies) {
        if (const std::string* unit = row.Find("unittype")) kinds.insert(*unit);
        if (row.Find("boss") && row.Find("pathtype")) bossRoads.insert(*row.Find("pathtype"));
    }
    // Comparing whole sets catches both a unit type that no row uses and a type outside the known
    // list.
    EXPECT_EQ(kinds, kEnemyUnitTypes);
    // At least one boss row must exist for each of the three path types.
    EXPECT_EQ(bossRoads, (std::set<std::string>{"GROUND", "AIR", "SEA"}));
}

// The values each strike or item kind reads from its row (its munitions' included).
const std::vector<std::string> kAirStrikeColumns = {
    "FireReload", "FireRadiusWeapon", "DispersionRadiusEnd", "Velosity", "OffsetShadowPosition",
    "DistancePercentToTarget", "MaxBomb", "TimeIntervalInCycle", "Power"};
// The base list is taken by value, so the additions go into a copy and the shared air strike
// columns stay unchanged for the next kind.
std::vector<std::string> With(std::vector<std::string> base, const std::vector<std::string>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}
// With runs while the program's static objects are set up, and these are initialised in the order
// they are written, so the air strike list must stay above this map.
const std::map<std::string, std::vector<std::string>> kStrikeKindColumns = {
    {"STRIKE_AIRSTRIKE", With(kAirStrikeColumns, {"WeaponVelosityMin", "WeaponVelosityMax"})},
    {"STRIKE_EMP", With(kAirStrikeColumns, {"WeaponVelosityMin", "WeaponVelosityMax", "VelosityCoeff", "LifeTime"})},
    {"STRIKE_NUCLEAR", With(kAirStrikeColumns, {"WeaponVelosity"})},
    {"STRIKE_ARTILLERY", With(kAirStrikeColumns, {"WeaponVelosity"})},
    {"STRIKE_NAPALM",
     {"FireReload", "Velosity", "OffsetShadowPosition", "MaxBomb", "TimeIntervalInCycle", "Power", "BurningPower",
      "BurningLifeTime", "FireRadiusWeapon", "DispersionRadiusEnd", "TimeIntervalBurningDamage",
      "ArmorDestructionForce"}},
    {"STRIKE_BLACKHOLE",
     {"FireReload", "FireRadiusWeapon", "DamageCountTargets", "TimeIntervalInCycle", "TimeInSubspace"}},
    {"STRIKE_MINEFIELD",
     {"FireReload", "FireRadiusWeapon", "DispersionRadius", "MaxBomb", "TimeIntervalInCycle", "Power"}},
    {"STRIKE_LIGHTNING_FIREBALL",
     {"FireReload", "FireRadiusWeapon", "DispersionRadius", "MaxBomb", "TimeIntervalInCycle", "Power",
      "LightningPower", "DamageCountTargets", "LightningLifeTime", "LightningFireReload", "LightningDelayMoving",
      "WeaponVelosity", "DispersionWeaponVelosity", "ArmorDestructionForce"}},
    {"STRIKE_TOWER_UPGRADE", {"FireReload", "FireRadius", "SetUpgrade"}},
    {"STRIKE_TOWER_HELLFIRE", {"FireReload", "FireRadius", "EnableHellFire"}},
    {"STRIKE_PLAYER_HEALTH", {"Health"}},
    {"STRIKE_PLAYER_HEALTH_ADS", {"Health"}},
    {"STRIKE_PLAYER_MONEY", {"Money"}},
    {"STRIKE_PLAYER_MONEY_ADS", {"Money"}},
    {"STRIKE_PLAYER_COINS", {"MinCoins", "MaxCoins"}},
};

TEST(StrikeTable, EveryRowHasTheColumnsItsKindReads) {
    std::map<std::string, Row> strikes = ByName(ReadTable(kStrikeFile));
    // As with the towers, the size and the lookups below together allow exactly the listed kinds,
    // so a new strike row needs an entry in the map.
    ASSERT_EQ(strikes.size(), kStrikeKindColumns.size());
    for (const auto& [kind, columns] : kStrikeKindColumns) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(strikes.count(kind), 1u);
        const Row& row = strikes.at(kind);
        bool present = ExpectNumericColumns(row, columns, kStrikeFile);
        // Every value of a strike row must survive the plain-number rule, or the strike never sees it.
        for (const auto& [column, value] : row.columns) EXPECT_TRUE(IsPlainNumber(value)) << column;
        // The named checks below rely on the kind's listed columns being present, as with Velosity
        // for napalm.
        if (!present) continue;
        if (const std::string* reload = row.Find("FireReload")) { EXPECT_GT(Number(*reload), 0.0); }
        // No kind lists this column as required, so it is checked only if a row happens to carry
        // it.
        if (const std::string* reload = row.Find("Reload")) { EXPECT_GE(Number(*reload), 1.0); }
        if (const std::string* percent = row.Find("DistancePercentToTarget")) { EXPECT_GT(Number(*percent), 0.0); }
        if (const std::string* dispersion = row.Find("DispersionRadius")) { EXPECT_GE(Number(*dispersion), 0.5); }
        // Only an air strike may stand still as a launcher; the napalm run must fly to lay its fire.
        if (kind == "STRIKE_NAPALM") { EXPECT_GT(Number(*row.Find("Velosity")), 0.0); }
        // The lower bound may equal the upper one, which gives a fixed number of coins.
        if (row.Find("MinCoins")) { EXPECT_LE(Number(*row.Find("MinCoins")), Number(*row.Find("MaxCoins"))); }
    }
}

// One level of the first-start list. Only the names of its difficulties are kept, because
// ReadLevels checks their contents while reading.
struct LevelRecord {
    std::string key, imageName, status;
    std::vector<std::string> towers, strikes;
    std::vector<std::string> difficulties;
};

// Reads the levels in document order and checks on the way what is the same for all of them: the
// field order, the difficulty records and their zero results. The tests then compare only what
// differs between levels.
std::vector<LevelRecord> ReadLevels() {
    pugi::xml_document doc;
    EXPECT_EQ(Parse(kLevelsFile, doc), "");
    std::vector<LevelRecord> levels;
    pugi::xml_node root = doc.document_element();
    EXPECT_STREQ(root.name(), "Dictionary");
    for (const auto& [key, value] : ReadMap(root)) {
        SCOPED_TRACE(key);
        EXPECT_STREQ(value.name(), "LevelData");
        // A missing field gives empty text or an empty list here; the comparison of field names
        // below is what reports it.
        LevelRecord level{key, value.child("ImageName").text().get(), value.child("Status").text().get(),
                          ReadStringList(value.child("AvailableTower")),
                          ReadStringList(value.child("AvailableStrike")), {}};
        std::vector<std::string> fields;
        for (pugi::xml_node field : value.children()) fields.push_back(field.name());
        // Vectors are compared element by element, so a missing, extra or misplaced field fails.
        EXPECT_EQ(fields, (std::vector<std::string>{"ImageName", "Status", "AvailableTower", "AvailableStrike",
                                                    "Dictionary_DifficultyData"}));
        for (const auto& [name, data] : ReadMap(value.child("Dictionary_DifficultyData"))) {
            SCOPED_TRACE(name);
            EXPECT_STREQ(data.name(), "DifficultyData");
            // The name stands both as the map key and inside the record, and the two must agree.
            EXPECT_EQ(std::string(data.child("Name").text().get()), name);
            EXPECT_EQ(std::string(data.child("isDisplay").text().get()), "false");
            std::vector<std::pair<std::string, std::string>> results = ReadStringMap(data.child("Dictionary_Data"));
            std::vector<std::string> keys;
            for (const auto& [resultKey, resultValue] : results) {
                keys.push_back(resultKey);
                // A new player has no results yet, so each of them starts at zero.
                EXPECT_EQ(resultValue, "0") << resultKey;
            }
            EXPECT_EQ(keys, kResultKeys);
            level.difficulties.push_back(name);
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

TEST(LevelList, HoldsTheTwentyFiveLevelsWithFourDifficultiesAndTheFirstOpen) {
    std::vector<LevelRecord> levels = ReadLevels();
    // Must be an ASSERT, because the loop indexes the expected order with the position of each
    // level read.
    ASSERT_EQ(levels.size(), kLevelOrder.size());
    std::set<std::string> images;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i].key);
        EXPECT_EQ(levels[i].key, kLevelOrder[i]);
        // Only the first level starts open, and the one at index 0 must be it.
        EXPECT_EQ(levels[i].status, i == 0 ? "open" : "close");
        EXPECT_EQ(levels[i].difficulties, kDifficulties);
        EXPECT_FALSE(levels[i].imageName.empty());
        // insert reports false when the image name was already there, which reveals an icon shared
        // by two levels.
        EXPECT_TRUE(images.insert(levels[i].imageName).second) << "icon used twice";
    }
}

TEST(LevelList, OffersKnownKindsAndMoreOfThemLater) {
    std::map<std::string, Row> towers = ByName(ReadTable(kTowerFile));
    std::map<std::string, Row> strikes = ByName(ReadTable(kStrikeFile));
    std::vector<LevelRecord> levels = ReadLevels();
    ASSERT_FALSE(levels.empty());
    // Both start empty, so the comparison with the previous level holds trivially for the first
    // one.
    std::set<std::string> previousTowers, previousStrikes;
    for (const LevelRecord& level : levels) {
        SCOPED_TRACE(level.key);
        std::set<std::string> levelTowers(level.towers.begin(), level.towers.end());
        std::set<std::string> levelStrikes(level.strikes.begin(), level.strikes.end());
        // A set drops repeats, so a smaller set than list means that a kind was listed twice.
        EXPECT_EQ(levelTowers.size(), level.towers.size()) << "a tower listed twice";
        EXPECT_EQ(levelStrikes.size(), level.strikes.size()) << "a strike listed twice";
        for (const std::string& tower : level.towers) {
            EXPECT_EQ(kBuiltInTowerPrice.count(tower), 1u) << "not a buyable tower kind: " << tower;
            EXPECT_EQ(towers.count(tower), 1u) << tower;
        }
        for (const std::string& strike : level.strikes) EXPECT_EQ(strikes.count(strike), 1u) << strike;
        // Tests whether the previous level's set is contained in this one: after A and B a level
        // may offer A, B and C, but not A and C. std::includes needs sorted ranges, which std::set
        // provides.
        EXPECT_TRUE(std::includes(levelTowers.begin(), levelTowers.end(), previousTowers.begin(),
                                  previousTowers.end()))
            << "a later level offers fewer towers";
        EXPECT_TRUE(std::includes(levelStrikes.begin(), levelStrikes.end(), previousStrikes.begin(),
                                  previousStrikes.end()))
            << "a later level offers fewer strikes";
        // Moved only after the last use of the level's sets, which are built anew in the next
        // round.
        previousTowers = std::move(levelTowers);
        previousStrikes = std::move(levelStrikes);
    }
    // The first level lets two machine guns and a laser be built from its start money of 80.
    EXPECT_EQ(levels.front().towers, (std::vector<std::string>{"TOWER_MACHINE_GUN", "TOWER_LAZER"}));
    double machineGun = Number(*towers.at("TOWER_MACHINE_GUN").Find("Price"));
    double laser = Number(*towers.at("TOWER_LAZER").Find("Price"));
    // With the machine gun at 20 this leaves at most 40 for the laser: 2 * 20 + 40 = 80.
    EXPECT_LE(2 * machineGun + laser, 80.0);
    // After the loop this set holds the last level's towers. They were checked above to be
    // buyable, so an equal size means that none is missing.
    EXPECT_EQ(previousTowers.size(), kBuiltInTowerPrice.size()) << "the last level offers every tower";
}

TEST(PriceTable, HasTheShopRowsAndEveryStarPrice) {
    std::map<std::string, Row> prices = ByName(ReadTable(kPriceFile));
    // The two advertisement rows are put in by hand so that they are required even if no level
    // lists them as a strike.
    std::set<std::string> shopKeys = {"STRIKE_PLAYER_HEALTH_ADS", "STRIKE_PLAYER_MONEY_ADS"};
    // The set merges kinds offered by several levels, so each row is checked once.
    for (const LevelRecord& level : ReadLevels()) shopKeys.insert(level.strikes.begin(), level.strikes.end());
    for (const std::string& key : shopKeys) {
        SCOPED_TRACE(key);
        ASSERT_EQ(prices.count(key), 1u);
        const Row& row = prices.at(key);
        ASSERT_NE(row.Find("price"), nullptr);
        EXPECT_TRUE(IsWholeNumber(*row.Find("price")));
        // The count is optional, but if given it must be at least one whole item.
        if (const std::string* count = row.Find("count")) {
            EXPECT_TRUE(IsWholeNumber(*count));
            EXPECT_GE(Number(*count), 1.0);
        }
        EXPECT_EQ(row.Find("coins"), nullptr) << "an item row must not read as a coin row";
    }
    ASSERT_EQ(prices.count("COINS_ADS"), 1u);
    // The coin row has columns of its own: coins, a bonus and a text for the advertisement, which
    // must not be empty.
    const Row& coins = prices.at("COINS_ADS");
    for (const char* column : {"price", "coins", "coins_bonus"}) {
        ASSERT_NE(coins.Find(column), nullptr) << column;
        EXPECT_TRUE(IsWholeNumber(*coins.Find(column))) << column;
    }
    ASSERT_NE(coins.Find("ads"), nullptr);
    EXPECT_FALSE(coins.Find("ads")->empty());

    for (const auto& [kind, upgrades] : ReadUpgradeTree()) {
        ASSERT_EQ(prices.count(kind), 1u) << kind;
        for (const Upgrade& upgrade : upgrades) {
            // The price row of a kind has one column per upgrade, named like the upgrade itself,
            // for example UPGRADE_1, holding its price in stars. Adding an upgrade to the tree
            // therefore needs a new column here.
            const std::string* stars = prices.at(kind).Find(upgrade.name);
            ASSERT_NE(stars, nullptr) << kind << " " << upgrade.name;
            EXPECT_TRUE(IsWholeNumber(*stars)) << kind << " " << upgrade.name;
            // No upgrade may be free.
            EXPECT_GE(Number(*stars), 1.0) << kind << " " << upgrade.name;
        }
    }
}

TEST(UpgradeTree, NamesKnownKindsWithNumberedUpgradesAndPlainNumbers) {
    std::map<std::string, Row> towers = ByName(ReadTable(kTowerFile));
    std::map<std::string, Row> strikes = ByName(ReadTable(kStrikeFile));
    auto tree = ReadUpgradeTree();
    ASSERT_FALSE(tree.empty());
    std::set<std::string> kinds;
    for (const auto& [kind, upgrades] : tree) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(kinds.insert(kind).second) << "kind twice";
        EXPECT_TRUE(kBuiltInTowerPrice.count(kind) || strikes.count(kind)) << "not a tower or strike kind";
        ASSERT_FALSE(upgrades.empty());
        for (std::size_t i = 0; i < upgrades.size(); ++i) {
            const Upgrade& upgrade = upgrades[i];
            // Numbering starts at 1 and follows document order without gaps, so index 0 must be
            // UPGRADE_1 and index 1 UPGRADE_2.
            EXPECT_EQ(upgrade.name, "UPGRADE_" + std::to_string(i + 1));
            EXPECT_FALSE(upgrade.descriptionId.empty());
            EXPECT_FALSE(upgrade.imageName.empty());
            EXPECT_FALSE(upgrade.operations.empty());
            std::set<std::string> names;
            for (const auto& [name, value] : upgrade.operations) {
                // The operations are kept as a list, so a repeated name is still visible and is
                // caught here.
                EXPECT_TRUE(names.insert(name).second) << "characteristic twice: " << name;
                EXPECT_TRUE(IsPlainNumber(value)) << name << " = " << value;
            }
        }
    }
    // The reverse check: every tower in the built-in price table needs an upgrade entry, whereas a
    // strike kind may go without one.
    for (const auto& [kind, price] : kBuiltInTowerPrice) EXPECT_EQ(kinds.count(kind), 1u) << kind;
}

// Walks the states and the tree side by side, so both must list the same kinds and upgrades in the
// same order. A change to the tree has to be repeated in the first-start states.
TEST(UpgradeStates, CoverEveryUpgradeOfTheTreeAsAFreshPlayerHasThem) {
    pugi::xml_document doc;
    ASSERT_EQ(Parse(kUpgradeStatusFile, doc), "");
    ASSERT_STREQ(doc.document_element().name(), "Dictionary");
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> states;
    for (const auto& [kind, value] : ReadMap(doc.document_element())) {
        EXPECT_STREQ(value.name(), "Dictionary") << kind;
        states.emplace_back(kind, ReadStringMap(value));
    }
    auto tree = ReadUpgradeTree();
    // The sizes must match before the loops, since both sides are read with the same index.
    ASSERT_EQ(states.size(), tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i) {
        SCOPED_TRACE(tree[i].first);
        EXPECT_EQ(states[i].first, tree[i].first);
        ASSERT_EQ(states[i].second.size(), tree[i].second.size());
        for (std::size_t j = 0; j < tree[i].second.size(); ++j) {
            EXPECT_EQ(states[i].second[j].first, tree[i].second[j].name);
            // The first upgrade of a kind starts as "close" and the ones after it as "locked":
            // three upgrades give close, locked, locked.
            EXPECT_EQ(states[i].second[j].second, j == 0 ? "close" : "locked");
        }
    }
}

TEST(PlayerDocument, HoldsEveryFieldInOrderWithItsTextForm) {
    // The values are all stored as strings, so this form decides which text check a field gets.
    enum Form { Text, Integer, Float, Flag };
    // The list fixes names, order and number of fields at once; a new field in the document must
    // be added here at the same position.
    const std::vector<std::pair<std::string, Form>> fields = {
        {"SelectedDifficulty", Text}, {"CurrentLevelName", Text}, {"Coins", Integer}, {"nofke", Integer},
        {"MusicVolume", Float},        {"SoundVolume", Float},    {"GameSpeed", Float}, {"AutoHidePanels", Flag},
        {"DisplayTime", Flag},         {"DisplayFPS", Flag},       {"DamageLog", Flag},  {"GameLog", Flag},
        {"GameReplay", Flag},          {"GameLogReplay", Flag},    {"GamesService", Flag},
        {"EnableCanvasAnimate", Flag}, {"EnableExplosion", Flag},  {"EnableSmoke", Flag},
        {"EnableLeaves", Flag},        {"EnableWater", Flag},      {"Enable60FPS", Flag}, {"MaxScale", Flag},
        {"TreesAlpha", Float},         {"NearestPath", Flag},      {"FontShadow", Flag}, {"EnableShake", Flag},
    };
    pugi::xml_document doc;
    ASSERT_EQ(Parse(kUserDataFile, doc), "");
    ASSERT_STREQ(doc.document_element().name(), "Dictionary");
    auto entries = ReadStringMap(doc.document_element());
    // Stops here on a different count, because the loop reads the entries by the index of the
    // expected fields.
    ASSERT_EQ(entries.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i].first);
        EXPECT_EQ(entries[i].first, fields[i].first);
        const std::string& value = entries[i].second;
        switch (fields[i].second) {
            case Text: EXPECT_FALSE(value.empty()); break;
            case Integer: EXPECT_TRUE(IsWholeNumber(value)) << value; break;
            // No sign, exponent or decimal comma is accepted, so "0,5" fails.
            case Float: EXPECT_TRUE(IsPlainNumber(value)) << value; break;
            // Flags are written with a capital letter here, unlike the lower-case "false" in the
            // level list, and the comparison is exact.
            case Flag: EXPECT_TRUE(value == "True" || value == "False") << value; break;
        }
    }
    // The entries are in a list for the order check above; the map allows the lookups by name
    // below.
    std::map<std::string, std::string> values(entries.begin(), entries.end());
    EXPECT_EQ(values["SelectedDifficulty"], "medium");
    // The current level of a new player must be the first in the order, the one that the level
    // list marks as open.
    EXPECT_EQ(values["CurrentLevelName"], kLevelOrder.front());
    // These three are fractions, so both 0 and 1 are allowed as limits.
    for (const char* volume : {"MusicVolume", "SoundVolume", "TreesAlpha"}) {
        EXPECT_GE(Number(values[volume]), 0.0) << volume;
        EXPECT_LE(Number(values[volume]), 1.0) << volume;
    }
}

}  // namespace
