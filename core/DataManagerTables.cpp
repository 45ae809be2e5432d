/*
 * Reads the game's data tables and the upgrade tree from XML and turns their rows into typed
 * records. LoadTablesAtStartup fills the member tables, in which a row is a set of named text
 * columns; the CopyDictionary methods later convert those rows into tower, enemy and strike data
 * for a caller's dictionary. A missing or unreadable table is logged and stays empty, while a
 * digest mismatch throws out of start-up. GetUpgradeDataList joins the upgrade tree with the
 * player's upgrade states to find which upgrades are in force.
 */
#include <pugixml.hpp>

#include <array>
#include <stdexcept>
#include <utility>

#include "core/DataManager.h"
#include "core/XmlElementWalk.h"
#include "engine/Culture.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

std::runtime_error TableError(std::string_view where, const std::string& what) {
    return std::runtime_error(std::string(where) + ": " + what);
}

// The text of a column element; throws when it holds elements.
std::string ColumnText(const pugi::xml_node& column, std::string_view where, const std::string& rowName) {
    std::string text;
    if (!XmlElementWalk::TryElementText(column, text))
        throw TableError(where, "row \"" + rowName + "\": column \"" + column.name() + "\" holds elements");
    return text;
}

std::string RequiredName(const pugi::xml_node& element, std::string_view where, std::string_view text) {
    pugi::xml_attribute name = element.attribute("name");
    // Tests whether the attribute is there, not whether it has content, so name="" passes as an
    // empty name.
    if (!name)
        throw TableError(where, std::string("an \"") + element.name() + "\" element without \"name\" at line " +
                                    std::to_string(XmlElementWalk::LineOf(text, element)));
    return name.value();
}

// The two parts of "x;y" as numbers (signs, exponents, blanks around and "," group separators allowed).
Vec2 ReadPair(std::string_view text) {
    size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos) throw std::runtime_error("point \"" + std::string(text) + "\" has no \";\"");
    std::string_view xText = text.substr(0, semicolon);
    std::string_view rest = text.substr(semicolon + 1);
    // Only the part up to a second semicolon is read, so "1;2;3" gives the point 1, 2 and the 3 is
    // ignored.
    std::string_view yText = rest.substr(0, rest.find(';'));
    Vec2 point;
    if (!TryParseFloatInvariant(xText, point.x, NumberStyles::FloatWithThousands) ||
        !TryParseFloatInvariant(yText, point.y, NumberStyles::FloatWithThousands))
        throw std::runtime_error("point \"" + std::string(text) + "\" does not read as two numbers");
    return point;
}

// Accepts a member by its exact name or by its number: for a path type both "AIR" and "1" give the
// second member. "3" throws there, because three names allow only 0 to 2, and so does "air",
// because case counts.
template <class Enum, size_t N>
Enum ParseMember(const std::string& text, const std::array<const char*, N>& names, const char* column,
                 const std::string& rowName) {
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) return static_cast<Enum>(i);
    int number = 0;
    // The sign is tested before the cast, since a negative number would turn into a huge size_t.
    if (TryParseIntInvariant(text, number) && number >= 0 && static_cast<size_t>(number) < N)
        return static_cast<Enum>(number);
    throw std::runtime_error("enemy table: row \"" + rowName + "\": " + column + " \"" + text + "\" is no kind");
}

// ParseMember casts the position in these arrays to the enum, so their order must match the enum's
// values. A new member needs its name at the same position.
const std::array<const char*, 3> kPathTypeNames = {"GROUND", "AIR", "SEA"};
const std::array<const char*, 10> kUnitTypeNames = {"HUMAN", "MACHINE", "TANK",  "ROBOT",     "AIR",
                                                    "SEA",   "WEAPON",  "TOWER", "AIR_LIGHT", "SEA_LIGHT"};

OrderedMap<std::string, float> PlainNumbers(const OrderedMap<std::string, std::string>& row) {
    OrderedMap<std::string, float> numbers;
    for (const auto& [column, text] : row) {
        float value = 0;
        // Columns that are no plain number, such as names of images, are dropped without a
        // message. A reader of the result therefore cannot tell a missing column from one that did
        // not parse.
        if (DataManager::TryParsePlainNumber(text, value)) numbers.TryAdd(column, value);
    }
    return numbers;
}

// Blanks are not merged: "a  b" with two blanks gives "a", an empty part and "b", and an empty
// text gives one empty part.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t blank = text.find(' ', start);
        parts.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) return parts;
        start = blank + 1;
    }
}

}  // namespace

bool DataManager::TryParsePlainNumber(std::string_view text, float& value) {
    // This style names only the decimal point, so it is narrower than the one ReadPair uses for
    // points; a text that is valid in a point may be refused here.
    return TryParseFloatInvariant(text, value, NumberStyles::AllowDecimalPoint);
}

// The result maps row name to column name to text, in document order. Any error throws, and as the
// table is returned by value, the caller never gets a half-read one.
DataManager::DataTable DataManager::GetDoubleDictionaryFromXml(std::string_view xmlText, std::string_view where) {
    pugi::xml_document doc;
    std::string error;
    if (!XmlElementWalk::Parse(doc, xmlText, error)) throw TableError(where, error);
    DataTable table;
    XmlElementWalk::ForEachNamed(doc, "item", [&](const pugi::xml_node& item) {
        std::string rowName = RequiredName(item, where, xmlText);
        OrderedMap<std::string, std::string> row;
        for (pugi::xml_node column = item.first_child(); column; column = column.next_sibling()) {
            // Skips comments and loose text between the columns.
            if (column.type() != pugi::node_element) continue;
            // The first occurrence of a column wins.
            row.TryAdd(column.name(), ColumnText(column, where, rowName));
        }
        // Unlike a repeated column, a repeated row name is an error, because dropping either row
        // would hide a mistake in the data.
        if (!table.TryAdd(rowName, std::move(row)))
            throw TableError(where, "row \"" + rowName + "\" is named twice (line " +
                                        std::to_string(XmlElementWalk::LineOf(xmlText, item)) + ")");
    });
    return table;
}

void DataManager::LoadUpgradeData() {
    std::optional<std::string> text = Resources::LoadText(xmlUpgradeData);
    if (!text) {
        Log::Error("upgrade tree \"" + xmlUpgradeData + "\" is missing; no upgrades are offered");
        return;
    }
    // The result is not needed here: ReadUpgradeData logs its own errors, and the kinds it read
    // before an error stay in use.
    ReadUpgradeData(*text, xmlUpgradeData);
}

bool DataManager::ReadUpgradeData(std::string_view xmlText, std::string_view where) {
    pugi::xml_document doc;
    std::string error;
    if (!XmlElementWalk::Parse(doc, xmlText, error)) {
        Log::Error(std::string(where) + ": " + error + "; no upgrades are read");
        return false;
    }
    try {
        XmlElementWalk::ForEachNamed(doc, "item", [&](const pugi::xml_node& item) {
            std::string kind = RequiredName(item, where, xmlText);
            // Looks in the member dictionary, not just in this document, so reading the same
            // document a second time stops at its first kind.
            if (Dictionary_UpgradeTower.Contains(kind)) throw TableError(where, "kind \"" + kind + "\" is named twice");
            UpgradeTower tower;
            XmlElementWalk::ForEachNamed(item, "upgrade", [&](const pugi::xml_node& element) {
                std::string key = RequiredName(element, where, xmlText);
                UpgradeData upgrade;
                // A missing attribute leaves the field at its initial value; the same holds for
                // the image name.
                if (pugi::xml_attribute a = element.attribute("descriptionid")) upgrade.descriptionId = a.value();
                if (pugi::xml_attribute a = element.attribute("imagename")) upgrade.imagename = a.value();
                for (pugi::xml_node op = element.first_child(); op; op = op.next_sibling()) {
                    if (op.type() != pugi::node_element) continue;
                    std::string text;
                    if (!XmlElementWalk::TryElementText(op, text))
                        throw TableError(where, kind + " " + key + ": \"" + op.name() + "\" holds elements");
                    UpgradeDataOperation operation;
                    if (!TryParsePlainNumber(text, operation.upgradeValue))
                        throw TableError(where, kind + " " + key + ": LoadUpgradeData() TryParse(" + text + ") is invalid");
                    // pugixml gives an empty text for an absent attribute, so both an absent and
                    // an empty type keep the operation's initial type.
                    std::string type = op.attribute("type").value();
                    if (!type.empty()) operation.upgradeType = type;
                    if (!upgrade.Dictionary_Data.TryAdd(op.name(), std::move(operation)))
                        throw TableError(where, kind + " " + key + ": \"" + op.name() + "\" is named twice");
                }
                if (!tower.Dictionary_UpgradeData.TryAdd(key, std::move(upgrade)))
                    throw TableError(where, kind + ": upgrade \"" + key + "\" is named twice");
            });
            // A kind is added only after all its upgrades have been read. If the second of three
            // kinds is faulty, the first stays, the second is not added, the third is not reached,
            // and the result is false.
            Dictionary_UpgradeTower.Add(kind, std::move(tower));
        });
    } catch (const std::exception& e) {
        Log::Error(std::string(e.what()) + "; the kinds after it are not read");
        return false;
    }
    return true;
}

// The caller's dictionary must not hold any of these kinds yet. A throw part way leaves the kinds
// copied so far in it.
void DataManager::CopyDictionaryTowerData(OrderedMap<std::string, TowerData>& dict_TowerData) const {
    for (const auto& [name, row] : Dictionary_TowerData) {
        const std::string* priceText = row.Find("Price");
        if (!priceText) {
            // One row without a price must not take the rows after it out of the game.
            Log::Error("tower table: row \"" + name + "\" has no \"Price\"; that kind is not offered");
            continue;
        }
        TowerData data;
        data.Name = name;
        // A price that is present but unreadable ends the whole copy, while a row without the
        // column is merely skipped above.
        if (!TryParseIntInvariant(*priceText, data.Price))
            throw std::runtime_error("tower table: row \"" + name + "\": Price \"" + *priceText + "\" is no integer");
        // Towers keep the complete row as text, whereas enemies and strikes keep only the columns
        // that read as plain numbers.
        data.Dictionary_Data = row;
        if (!dict_TowerData.TryAdd(name, std::move(data)))
            throw std::runtime_error("tower copy: kind \"" + name + "\" is there already");
    }
}

void DataManager::CopyDictionaryUnitEnemyData(OrderedMap<std::string, UnitEnemyData>& dict_UnitEnemyData) const {
    for (const auto& [name, row] : Dictionary_UnitEnemyData) {
        auto where = [&name](const char* column) { return "enemy table: row \"" + name + "\": " + column; };
        UnitEnemyData data;
        data.Name = name;
        const std::string* pathType = row.Find("pathtype");
        const std::string* unitType = row.Find("unittype");
        // These two columns are required. The others may be absent, and their fields then keep the
        // initial values.
        if (!pathType || !unitType)
            throw std::runtime_error(where(pathType ? "no \"unittype\"" : "no \"pathtype\""));
        data.PathType = ParseMember<PATH_TYPE>(*pathType, kPathTypeNames, "pathtype", name);
        data.UnitType = ParseMember<UNIT_TYPE>(*unitType, kUnitTypeNames, "unittype", name);
        if (const std::string* t = row.Find("image")) data.ImageName = *t;
        if (const std::string* t = row.Find("animateframe")) data.AnimateFrame = SplitAtBlanks(*t);
        if (const std::string* t = row.Find("imageleg1")) data.ImageLeg1 = *t;
        if (const std::string* t = row.Find("imageleg2")) data.ImageLeg2 = *t;
        // The point readers know nothing of the row, so their errors are caught and thrown again
        // with the row's name in front.
        try {
            if (const std::string* t = row.Find("offset")) data.PhysicsOffset = Vector2FromString(*t);
            if (const std::string* t = row.Find("size")) data.PhysicsSize = Vector2FromString(*t);
            if (const std::string* t = row.Find("particleposition")) data.ParticlePosition = Vector2ArrayFromString(*t);
            if (const std::string* t = row.Find("explosionposition")) data.ExplosionPosition = Vector2ArrayFromString(*t);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(where(e.what()));
        }
        // An absent soldier column is fine, but one that is present has to be an integer.
        if (const std::string* t = row.Find("soldier"); t && !TryParseIntInvariant(*t, data.createSoldierCount))
            throw std::runtime_error(where("soldier \"") + *t + "\" is no integer");
        // Runs over the whole row, so a numeric column that already has a field of its own, such
        // as soldier, can be found here as well.
        data.Dictionary_Data = PlainNumbers(row);
        if (!dict_UnitEnemyData.TryAdd(name, std::move(data)))
            throw std::runtime_error("enemy copy: kind \"" + name + "\" is there already");
    }
}

void DataManager::CopyDictionaryStrikeData(OrderedMap<std::string, StrikeData>& dict_StrikeData) const {
    for (const auto& [name, row] : Dictionary_StrikeData) {
        StrikeData data;
        data.Name = name;
        // No column is required for a strike; a row without numbers gives an entry with an empty
        // dictionary.
        data.Dictionary_Data = PlainNumbers(row);
        if (!dict_StrikeData.TryAdd(name, std::move(data)))
            throw std::runtime_error("strike copy: kind \"" + name + "\" is there already");
    }
}

Vec2 DataManager::Vector2FromString(std::string_view sPosition) {
    // The search starts at the second character, so "", "5" and ";5" all give the default point
    // without an error. "1.5;2" is read as 1.5 and 2, while "a;2" throws.
    if (sPosition.empty() || sPosition.find(';', 1) == std::string_view::npos) return {};
    return ReadPair(sPosition);
}

std::optional<std::vector<Vec2>> DataManager::Vector2ArrayFromString(std::string_view sPosition) {
    // No value means that the text holds no points, which differs from a malformed list: that one
    // throws.
    if (sPosition.empty()) return std::nullopt;
    if (sPosition.find('|', 1) != std::string_view::npos) {
        std::vector<Vec2> points;
        size_t start = 0;
        while (true) {
            // Cuts at each bar: "1;2|3;4" gives two points. A bar at the end, as in "1;2|", leaves
            // an empty part and throws.
            size_t bar = sPosition.find('|', start);
            std::string_view part = sPosition.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
            if (part.empty()) throw std::runtime_error("point list \"" + std::string(sPosition) + "\" has an empty part");
            points.push_back(ReadPair(part));
            if (bar == std::string_view::npos) return points;
            start = bar + 1;
        }
    }
    // A text without a bar is a single point and gives a list of one; without a semicolon either,
    // it gives no value.
    if (sPosition.find(';', 1) != std::string_view::npos) return std::vector<Vec2>{ReadPair(sPosition)};
    return std::nullopt;
}

float DataManager::SetUpgradeDataValue(std::string_view characteristicName,
                                       const UpgradeListValue& dictionary_UpgradeListValue, float characteristic) {
    // Bought upgrades are shown in the upgrade tree but change no number: the towers and
    // strikes only test whether a characteristic's list exists.
    (void)characteristicName;
    (void)dictionary_UpgradeListValue;
    return characteristic;
}

void DataManager::LoadTablesAtStartup() {
    // The language table has its own catch, so an error in it does not keep the game tables from
    // loading.
    try {
        LoadLanguages();
    } catch (const std::exception& e) {
        Log::Error(std::string("language table: ") + e.what());
    }
    LoadCheckedTable(xmlPrice, Dictionary_Price);
    LoadCheckedTable(xml_TowerData, Dictionary_TowerData);
    LoadCheckedTable(xml_UnitEnemyData, Dictionary_UnitEnemyData);
    LoadCheckedTable(xml_StrikeData, Dictionary_StrikeData);
    LoadUpgradeData();
}

void DataManager::LoadCheckedTable(const std::string& asset, DataTable& table) {
    std::optional<std::string> text = Resources::LoadText(asset);
    if (!text) {
        Log::Error("data table \"" + asset + "\" is missing; it stays empty");
        return;
    }
    // Stands outside the try on purpose: inside it, a mismatch would be logged like a reading
    // error and start-up would carry on. Because it throws, the tables after this one are not
    // loaded either.
    CheckTableDigest(asset, *text);
    try {
        // The assignment happens only once the whole text has been read, so an error leaves the
        // table as it was.
        table = GetDoubleDictionaryFromXml(*text, asset);
    } catch (const std::exception& e) {
        Log::Error(std::string(e.what()) + "; the table stays empty");
    }
}

void DataManager::CheckTableDigest(std::string_view assetName, std::string_view text) {
    // A mismatch asks the game to quit and throws, which ends start-up.
    CheckExpectedDigest(assetName, text);
}

// False means that the tower has no upgrade tree or no stored states. A tower known to both gives
// true even when nothing has been bought, and then adds nothing.
bool DataManager::GetUpgradeDataList(const std::string& towerName, UpgradeListValue& dictionary_UpgradeListValue) const {
    const UpgradeTower* tree = Dictionary_UpgradeTower.Find(towerName);
    const auto* states = Dictionary_UpgradeStatus.Find(towerName);
    if (!tree || !states) return false;
    // Keys are built as UPGRADE_1, UPGRADE_2 and so on until one breaks the chain. With 1, 2 and 4
    // open but 3 not, only the first two count. The numbering must have no gaps, or the upgrades
    // after the gap are never reached.
    for (int n = 1;; ++n) {
        std::string key = "UPGRADE_" + std::to_string(n);
        const UpgradeData* upgrade = tree->Dictionary_UpgradeData.Find(key);
        const std::string* state = states->Find(key);
        // The chain of bought upgrades ends at the first one that is not bought.
        if (!upgrade || !state || *state != DataManagerDefine::STR_OPEN) break;
        // Operations are appended under their characteristic in upgrade order. The caller's lists
        // are not cleared first, so anything already in them stays in front.
        for (const auto& [characteristic, operation] : upgrade->Dictionary_Data)
            dictionary_UpgradeListValue[characteristic].push_back(operation);
    }
    return true;
}
