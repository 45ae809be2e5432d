/*
 * Turns a saved level into XML text and back, and checks that the values read can be used. Read
 * clears the record, loads the text within a size limit, takes the level values from the root
 * element's attributes and then walks the elements below it for strikes and towers. Check is a
 * separate step for after Read, since it needs the level's wave count. Write and Read share the
 * name tables but spell the attribute names separately, so a renamed attribute has to change in
 * both.
 */
#include "level/LevelSaveDocument.h"

#include <array>
#include <cmath>
#include <sstream>
#include <utility>

#include <pugixml.hpp>

#include "engine/Culture.h"
#include "engine/DocumentLimits.h"
#include "engine/Format.h"

namespace {

// Linear search, first match wins. The result is never null, so callers can append it to a string
// or set it as an attribute without testing it.
template <class E, size_t N>
const char* NameOf(const std::array<std::pair<E, const char*>, N>& names, E value) {
    for (const auto& [v, name] : names)
        if (v == value) return name;
    return "";
}

// The match is exact, case included: "Working" is found, "working" is not. What an unknown name
// means is left to the caller.
template <class E, size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, const char*>, N>& names, std::string_view name) {
    for (const auto& [v, n] : names)
        if (name == n) return v;
    return std::nullopt;
}

// These strings are the file format of a tower's status, so changing one makes saves that hold the
// old word unreadable. All seven states can be read, but CheckTower accepts just Initializing,
// Working and Upgrade.
constexpr std::array<std::pair<UnitStatus, const char*>, 7> kUnitStatusNames{{
    {UnitStatus::Unknown, "Unknown"},
    {UnitStatus::Initializing, "Initializing"},
    {UnitStatus::Working, "Working"},
    {UnitStatus::Disable, "Disable"},
    {UnitStatus::Upgrade, "Upgrade"},
    {UnitStatus::Remove, "Remove"},
    {UnitStatus::Finish, "Finish"},
}};

constexpr std::array<std::pair<SEARCH_TARGET_TYPE, const char*>, 5> kSearchTargetTypeNames{{
    {SEARCH_TARGET_TYPE::OPTIMAL, "OPTIMAL"},
    {SEARCH_TARGET_TYPE::NEAREST_TOWER, "NEAREST_TOWER"},
    {SEARCH_TARGET_TYPE::NEAREST_PATH, "NEAREST_PATH"},
    {SEARCH_TARGET_TYPE::STRONG, "STRONG"},
    {SEARCH_TARGET_TYPE::WEAK, "WEAK"},
}};

// Written to saves and matched letter for letter, so the spelling has to stay, MISSLE_ENEMY
// included. A name must not contain a blank either, because the priority list is split at blanks.
constexpr std::array<std::pair<SEARCH_TARGET_PRIMARY, const char*>, 6> kSearchTargetPrimaryNames{{
    {SEARCH_TARGET_PRIMARY::UNKNOWN, "UNKNOWN"},
    {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, "UNIT_ENEMY_GROUND"},
    {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR, "UNIT_ENEMY_AIR"},
    {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA, "UNIT_ENEMY_SEA"},
    {SEARCH_TARGET_PRIMARY::TOWER_ENEMY, "TOWER_ENEMY"},
    {SEARCH_TARGET_PRIMARY::MISSLE_ENEMY, "MISSLE_ENEMY"},
}};

// Used for the attributes and for the messages of Check, so an error shows a decimal in the form
// the file has it.
std::string Decimal(float value) {
    return ToStringInvariant(value);
}

// Like the other setters, this appends without looking for an existing attribute; a second call
// with the same name would put a duplicate on the element.
void SetInt(pugi::xml_node node, const char* name, int value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

void SetDecimal(pugi::xml_node node, const char* name, float value) {
    node.append_attribute(name).set_value(Decimal(value).c_str());
}

void SetText(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name).set_value(value.c_str());
}

void SetFlag(pugi::xml_node node, const char* name, bool value) {
    node.append_attribute(name).set_value(value ? "True" : "False");
}

// Reads the attributes of one element, remembering the first that is missing or does not read.
class AttributeReader {
public:
    AttributeReader(pugi::xml_node node, std::string where) : node_(node), where_(std::move(where)) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // A required whole number.
    int Int(const char* name) {
        // On failure a placeholder is returned and the error kept, so callers can read a whole
        // element in a row and ask ok() once, before they use any value.
        int value = 0;
        if (const char* text = Required(name); text && !TryParseIntInvariant(text, value)) Fail(name, text, "a whole number");
        return value;
    }
    // A required decimal.
    float Decimal(const char* name) {
        float value = 0;
        if (const char* text = Required(name); text && !TryParseFloatInvariant(text, value)) Fail(name, text, "a decimal");
        return value;
    }
    // An optional whole number: 0 when absent or no whole number.
    int Counter(const char* name) const {
        // Unlike Int, this never records an error: a counter that is missing or reads "abc"
        // becomes 0 and the save is still accepted.
        return ParseIntInvariant(node_.attribute(name).value(), 0);
    }
    // An optional decimal, absent also when empty; present, it must read.
    std::optional<float> OptionalDecimal(const char* name) {
        // pugixml gives an empty text for a missing attribute, never null, so the one test covers
        // both missing and empty.
        const char* text = node_.attribute(name).value();
        if (*text == '\0') return std::nullopt;
        float value = 0;
        if (!TryParseFloatInvariant(text, value)) {
            Fail(name, text, "a decimal");
            return std::nullopt;
        }
        return value;
    }
    // An optional flag, absent also when empty; present, it must be True or False in any case.
    std::optional<bool> OptionalFlag(const char* name) {
        const char* text = node_.attribute(name).value();
        if (*text == '\0') return std::nullopt;
        bool value = false;
        if (!TryParseBoolInvariant(text, value)) {
            Fail(name, text, "True or False");
            return std::nullopt;
        }
        return value;
    }
    // A required member name of an enumeration.
    template <class E>
    E Name(const char* name, std::optional<E> (*fromName)(std::string_view), const char* what, E fallback) {
        // A missing attribute was already recorded by Required, so only the unknown name needs
        // Fail. The fallback just fills the return value: the error makes the caller reject the
        // record.
        const char* text = Required(name);
        if (!text) return fallback;
        std::optional<E> value = fromName(text);
        if (!value) {
            Fail(name, text, what);
            return fallback;
        }
        return *value;
    }
    const char* Text(const char* name) const { return node_.attribute(name).value(); }

    void Fail(const char* name, std::string_view text, const char* expected) {
        // The first error is kept and later ones are dropped, so the order of the reads decides
        // which one is reported. A message looks like: the level values: "cwave" is "x", not a
        // whole number.
        if (ok()) error_ = where_ + ": \"" + name + "\" is \"" + std::string(text) + "\", not " + expected;
    }

private:
    // Null means the attribute is absent and the error is set. An attribute that is present but
    // empty is returned as it is and left to the parser to judge.
    const char* Required(const char* name) {
        pugi::xml_attribute attribute = node_.attribute(name);
        if (!attribute) {
            if (ok()) error_ = where_ + ": \"" + name + "\" is missing";
            return nullptr;
        }
        return attribute.value();
    }

    pugi::xml_node node_;
    std::string where_;
    std::string error_;
};

// Splits the text at every single blank. In "TOWER_ENEMY UNIT_ENEMY_AIR" the blank is at 11, so
// the first part is characters 0 to 10 and the next search starts at 12. Two blanks in a row give
// an empty entry between their neighbours, and an empty or missing attribute gives a list of one
// empty entry.
std::vector<std::optional<SEARCH_TARGET_PRIMARY>> ReadPriorityList(AttributeReader& reader) {
    std::vector<std::optional<SEARCH_TARGET_PRIMARY>> list;
    std::string_view text = reader.Text("searchtargettypelist");
    size_t start = 0;
    while (true) {
        size_t blank = text.find(' ', start);
        std::string_view part = text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
        if (part.empty()) {
            list.push_back(std::nullopt);
        } else if (auto value = SearchTargetPrimaryFromName(part)) {
            list.push_back(value);
        } else {
            // The walk goes on after a wrong word, but the recorded error makes ReadTower return
            // false.
            reader.Fail("searchtargettypelist", text, "target kinds separated by blanks");
            list.push_back(std::nullopt);
        }
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    return list;
}

// Fills the strike as it goes, so after false it may be half read and has to be dropped. An error
// in an item is returned at once and comes before one in reloadtimeleft, which is looked at last.
bool ReadStrike(pugi::xml_node node, StrikeSaveRecord& strike, std::string& error) {
    strike.name = node.attribute("name").value();
    AttributeReader reader(node, "strike \"" + strike.name + "\"");
    strike.ReloadTimeLeft = reader.OptionalDecimal("reloadtimeleft");
    int index = 0;
    for (pugi::xml_node child : node.children("item")) {
        // Each item gets its own reader, and the count is raised first so that messages number
        // items from 1.
        AttributeReader item(child, "strike \"" + strike.name + "\", item " + std::to_string(++index));
        StrikeSaveRecord::Item value;
        value.UpgradeLevel = item.Int("UpgradeLevel");
        value.FireReloadTimeLeft = item.Decimal("FireReloadTimeLeft");
        if (!item.ok()) {
            error = item.error();
            return false;
        }
        strike.items.push_back(value);
    }
    if (!reader.ok()) error = reader.error();
    return reader.ok();
}

// Reads every attribute before the single ok() test at the end; until then the tower may hold
// placeholders. The index serves only the messages.
bool ReadTower(pugi::xml_node node, int index, TowerSaveRecord& tower, std::string& error) {
    tower.name = node.attribute("name").value();
    AttributeReader reader(node, "tower " + std::to_string(index) + " \"" + tower.name + "\"");
    tower.status = reader.Name("status", &UnitStatusFromName, "a unit state", UnitStatus::Working);
    tower.UpgradeTimeLeft = reader.Decimal("UpgradeTimeLeft");
    tower.UpgradeStage = reader.Int("UpgradeStage");
    tower.ReloadHellFireTimeLeft = reader.Decimal("ReloadHellFireTimeLeft");
    tower.DamageLog = reader.Decimal("damagelog");
    tower.reloadCount = reader.Decimal("reloadcount");
    tower.typeSearchTarget =
        reader.Name("typesearchtarget", &SearchTargetTypeFromName, "a targeting mode", SEARCH_TARGET_TYPE::OPTIMAL);
    tower.SearchTargetTypeList = ReadPriorityList(reader);
    // Values in braces are evaluated left to right, so position.x is read, and reported, before
    // position.y.
    tower.position = {reader.Decimal("position.x"), reader.Decimal("position.y")};
    tower.MountEulerAngles = reader.OptionalDecimal("Mount.eulerAngles");
    tower.angle = reader.OptionalDecimal("angle");
    // A tower without this attribute counts as having it off; a value that is present but
    // unreadable still fails the tower.
    tower.AutoHellFire = reader.OptionalFlag("autohellfire").value_or(false);
    if (!reader.ok()) error = reader.error();
    return reader.ok();
}

}  // namespace

const char* UnitStatusName(UnitStatus value) {
    return NameOf(kUnitStatusNames, value);
}
std::optional<UnitStatus> UnitStatusFromName(std::string_view name) {
    return ValueOf(kUnitStatusNames, name);
}
const char* SearchTargetTypeName(SEARCH_TARGET_TYPE value) {
    return NameOf(kSearchTargetTypeNames, value);
}
std::optional<SEARCH_TARGET_TYPE> SearchTargetTypeFromName(std::string_view name) {
    return ValueOf(kSearchTargetTypeNames, name);
}
const char* SearchTargetPrimaryName(SEARCH_TARGET_PRIMARY value) {
    return NameOf(kSearchTargetPrimaryNames, value);
}
std::optional<SEARCH_TARGET_PRIMARY> SearchTargetPrimaryFromName(std::string_view name) {
    return ValueOf(kSearchTargetPrimaryNames, name);
}

// Writes the record as it stands, without checking it. The level values become attributes of one
// root element, followed by the strikes with their items and then the towers.
std::string LevelSaveDocument::Write() const {
    pugi::xml_document doc;
    // pugixml adds its own declaration when a document has none; this node takes its place and
    // names the encoding that save uses below.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("utf-8");
    // The items of a strike have the same element name. Read can still tell the root apart because
    // it takes the first "item" in document order.
    pugi::xml_node root = doc.append_child("item");
    SetText(root, "ndate", ndate);
    SetText(root, "ntime", ntime);
    SetText(root, "level", level);
    SetText(root, "difficulty", difficulty);
    // An optional value without content is left out, so that it reads back as absent and not as 0
    // or False.
    if (isPanelShow) SetFlag(root, "ispaneltower", *isPanelShow);
    SetInt(root, "cwave", CurrentWave);
    SetInt(root, "nwave", NextWave);
    SetInt(root, "money", money);
    SetInt(root, "health", health);
    SetInt(root, "healthspent", HealthSpent);
    SetInt(root, "scores", scores);
    SetDecimal(root, "gameplaytime", GamePlayTime);
    SetInt(root, "gameplaycounter", GamePlayCounter);
    SetDecimal(root, "time", time);
    SetInt(root, "secondsRemainingToStartWave", secondsRemainingToStartWave);
    SetDecimal(root, "camera.x", cameraPosition.x);
    SetDecimal(root, "camera.y", cameraPosition.y);
    SetDecimal(root, "camera.size", cameraSize);
    SetInt(root, "healthcount", HealthCount);
    SetInt(root, "moneycount", MoneyCount);
    SetInt(root, "weaponcount", WeaponCount);
    SetInt(root, "weaponbonuscount", WeaponBonusCount);
    SetInt(root, "moneytotal", MoneyTotal);
    SetInt(root, "countboss", CountBoss);

    for (const StrikeSaveRecord& strike : strikes) {
        pugi::xml_node node = root.append_child("strike");
        SetText(node, "name", strike.name);
        if (strike.ReloadTimeLeft) SetDecimal(node, "reloadtimeleft", *strike.ReloadTimeLeft);
        for (const StrikeSaveRecord::Item& item : strike.items) {
            pugi::xml_node child = node.append_child("item");
            SetInt(child, "UpgradeLevel", item.UpgradeLevel);
            SetDecimal(child, "FireReloadTimeLeft", item.FireReloadTimeLeft);
        }
    }
    for (const TowerSaveRecord& tower : towers) {
        pugi::xml_node node = root.append_child("tower");
        SetText(node, "name", tower.name);
        SetText(node, "status", UnitStatusName(tower.status));
        SetDecimal(node, "UpgradeTimeLeft", tower.UpgradeTimeLeft);
        SetInt(node, "UpgradeStage", tower.UpgradeStage);
        SetDecimal(node, "ReloadHellFireTimeLeft", tower.ReloadHellFireTimeLeft);
        SetDecimal(node, "damagelog", tower.DamageLog);
        SetDecimal(node, "reloadcount", tower.reloadCount);
        SetText(node, "typesearchtarget", SearchTargetTypeName(tower.typeSearchTarget));
        std::string priorities;
        for (const auto& entry : tower.SearchTargetTypeList) {
            // Empty and UNKNOWN entries are not written, so the list is stored without gaps: air,
            // empty, tower comes back as two entries, air and tower.
            if (!entry || *entry == SEARCH_TARGET_PRIMARY::UNKNOWN) continue;
            // The blank goes before every name but the first; one at either end would read back as
            // an empty entry.
            if (!priorities.empty()) priorities += ' ';
            priorities += SearchTargetPrimaryName(*entry);
        }
        SetText(node, "searchtargettypelist", priorities);
        SetDecimal(node, "position.x", tower.position.x);
        SetDecimal(node, "position.y", tower.position.y);
        if (tower.MountEulerAngles) SetDecimal(node, "Mount.eulerAngles", *tower.MountEulerAngles);
        if (tower.angle) SetDecimal(node, "angle", *tower.angle);
        SetFlag(node, "autohellfire", tower.AutoHellFire);
    }

    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

LevelSaveDocument::ReadResult LevelSaveDocument::Read(std::string_view text, LevelSaveDocument& save,
                                                      std::string& error) {
    // Without a list for skipped towers the first unreadable tower refuses the whole save.
    return Read(text, save, error, nullptr);
}

// With a list, a tower that does not read or fails CheckTower is left out and its message added,
// while the rest of the save is still read. Problems in the level values or in a strike refuse the
// save either way.
LevelSaveDocument::ReadResult LevelSaveDocument::Read(std::string_view text, LevelSaveDocument& save,
                                                      std::string& error, std::vector<std::string>* skippedTowers) {
    // Nothing of an earlier record may remain. After a failure the record holds only what was read
    // up to that point.
    save = LevelSaveDocument{};
    pugi::xml_document doc;
    std::ptrdiff_t offset = -1;
    // The offset stays at -1 when the refusal has no position in the text, and that picks the
    // wording of the message.
    std::string refused = DocumentLimits::LoadXml(doc, text, pugi::parse_default, MaxBytes, &offset);
    if (!refused.empty()) {
        error = offset < 0 ? "refused (" + refused + ")"
                           : "not XML (" + refused + " at offset " + std::to_string(offset) + ")";
        return ReadResult::NotASave;
    }
    // Searches depth first from the document, so the element is also found inside a wrapper.
    pugi::xml_node root = doc.find_node([](pugi::xml_node n) {
        return n.type() == pugi::node_element && std::string_view(n.name()) == "item";
    });
    if (!root) {
        error = "no \"item\" element";
        return ReadResult::NotASave;
    }
    // Taken before anything can fail on its value, so that a BadValue result still tells which
    // level and difficulty the save was for.
    save.level = root.attribute("level").value();
    save.difficulty = root.attribute("difficulty").value();

    AttributeReader reader(root, "the level values");
    save.ndate = reader.Text("ndate");
    save.ntime = reader.Text("ntime");
    save.isPanelShow = reader.OptionalFlag("ispaneltower");
    save.CurrentWave = reader.Int("cwave");
    save.NextWave = reader.Int("nwave");
    save.money = reader.Int("money");
    save.health = reader.Int("health");
    save.HealthSpent = reader.Counter("healthspent");
    save.scores = reader.Counter("scores");
    save.GamePlayTime = reader.Decimal("gameplaytime");
    save.GamePlayCounter = reader.Int("gameplaycounter");
    save.time = reader.Decimal("time");
    save.secondsRemainingToStartWave = reader.Int("secondsRemainingToStartWave");
    save.cameraPosition = {reader.Decimal("camera.x"), reader.Decimal("camera.y")};
    save.cameraSize = reader.Decimal("camera.size");
    save.HealthCount = reader.Counter("healthcount");
    save.MoneyCount = reader.Counter("moneycount");
    save.WeaponCount = reader.Counter("weaponcount");
    save.WeaponBonusCount = reader.Counter("weaponbonuscount");
    save.MoneyTotal = reader.Counter("moneytotal");
    save.CountBoss = reader.Counter("countboss");
    // One test for all the level values above; strikes and towers are not looked at when one of
    // them is bad.
    if (!reader.ok()) {
        error = reader.error();
        return ReadResult::BadValue;
    }

    // The strikes and towers anywhere below the root, in document order; a strike's own
    // "item" children are its strikes.
    int towerIndex = 0;
    // A depth-first walk without recursion. A root without children leaves the loop at once and
    // the save simply has no strikes or towers.
    for (pugi::xml_node node = root.first_child(); node;) {
        std::string_view name = node.name();
        bool descend = true;
        if (node.type() == pugi::node_element && name == "strike") {
            StrikeSaveRecord strike;
            if (!ReadStrike(node, strike, error)) return ReadResult::BadValue;
            save.strikes.push_back(std::move(strike));
            // ReadStrike has already taken the children, so the walk passes over everything inside
            // a strike. A tower's children are still visited.
            descend = false;
        } else if (node.type() == pugi::node_element && name == "tower") {
            TowerSaveRecord tower;
            std::string towerError;
            // The index also counts towers that are skipped, so a message gives the tower's place
            // in the file: when the second is dropped, the next is still tower 3.
            const bool read = ReadTower(node, ++towerIndex, tower, towerError);
            // CheckTower runs only after a successful read, so it cannot overwrite the read error.
            // Without a list it does not run here, and a tower with unusable values is left for
            // Check to refuse.
            if (read && (!skippedTowers || CheckTower(tower, towerIndex, towerError))) {
                save.towers.push_back(std::move(tower));
            } else if (skippedTowers) {
                skippedTowers->push_back(std::move(towerError));
            } else {
                error = std::move(towerError);
                return ReadResult::BadValue;
            }
        }
        // Next node in document order within the root.
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != root && !node.next_sibling()) node = node.parent();
        // The climb above stops at the nearest ancestor with a next sibling, or at the root, so
        // that elements after the root are never visited. From the last tower in a group it goes
        // up to the group and on to whatever follows it.
        if (!node || node == root) break;
        node = node.next_sibling();
    }
    return ReadResult::Read;
}

// Tests values that read correctly but may not fit the level. It stops at the first problem, puts
// it in error and returns false; on success error is left untouched.
bool LevelSaveDocument::Check(int allWaves, std::string& error) const {
    auto fail = [&error](std::string message) {
        error = std::move(message);
        return false;
    };
    if (difficulty != DataManagerDefine::STR_EASY && difficulty != DataManagerDefine::STR_MEDIUM &&
        difficulty != DataManagerDefine::STR_HARD && difficulty != DataManagerDefine::STR_NIGHTMARE)
        return fail("difficulty \"" + difficulty + "\" is none of easy, medium, hard, nightmare");
    // Waves count from 1: in a level of 20 waves, 1 and 20 pass while 0 and 21 are refused.
    for (auto [name, wave] : {std::pair{"cwave", CurrentWave}, std::pair{"nwave", NextWave}})
        if (wave < 1 || wave > allWaves)
            return fail(std::string(name) + " " + std::to_string(wave) + " is not a wave of this level (1 to " +
                        std::to_string(allWaves) + ")");
    // Health must be at least 1, whereas money and the counters below may be 0.
    if (health <= 0) return fail("health " + std::to_string(health) + " is not above 0");
    for (auto [name, value] : {std::pair{"money", money}, std::pair{"scores", scores},
                               std::pair{"healthspent", HealthSpent}, std::pair{"gameplaycounter", GamePlayCounter},
                               std::pair{"healthcount", HealthCount}, std::pair{"moneycount", MoneyCount},
                               std::pair{"weaponcount", WeaponCount}, std::pair{"weaponbonuscount", WeaponBonusCount},
                               std::pair{"moneytotal", MoneyTotal}, std::pair{"countboss", CountBoss}})
        if (value < 0) return fail(std::string(name) + " " + std::to_string(value) + " is negative");
    for (auto [name, value] : {std::pair{"gameplaytime", GamePlayTime}, std::pair{"time", time}})
        if (value < 0) return fail(std::string(name) + " " + Decimal(value) + " is negative");
    // Both ends are allowed, so 0 and 5 pass and 6 is refused.
    if (secondsRemainingToStartWave < 0 || secondsRemainingToStartWave > 5)
        return fail("secondsRemainingToStartWave " + std::to_string(secondsRemainingToStartWave) +
                    " is not between 0 and 5");
    // Written as a negated comparison so that a NaN is refused too; cameraSize <= 0 would let it
    // through.
    if (!(cameraSize > 0)) return fail("camera.size " + Decimal(cameraSize) + " is not above 0");
    for (const StrikeSaveRecord& strike : strikes)
        for (const StrikeSaveRecord::Item& item : strike.items)
            if (item.UpgradeLevel < 0)
                return fail("strike \"" + strike.name + "\": UpgradeLevel " + std::to_string(item.UpgradeLevel) +
                            " is negative");
    // Numbers the towers of this record from 1. After a Read that skipped some, these numbers can
    // be lower than those in its messages, which count every tower of the file.
    int index = 0;
    for (const TowerSaveRecord& tower : towers)
        if (!CheckTower(tower, ++index, error)) return false;
    return true;
}

// Shared by Check and by the Read that skips towers, so both apply the same rules. The first rule
// broken sets error: a status outside the three listed, an UpgradeStage below -1 (-1 itself
// passes) or a negative damagelog.
bool LevelSaveDocument::CheckTower(const TowerSaveRecord& tower, int index, std::string& error) {
    std::string where = "tower " + std::to_string(index) + " \"" + tower.name + "\": ";
    if (tower.status != UnitStatus::Initializing && tower.status != UnitStatus::Working &&
        tower.status != UnitStatus::Upgrade)
        error = where + "status " + UnitStatusName(tower.status) + " is not one of a placed tower";
    else if (tower.UpgradeStage < -1)
        error = where + "UpgradeStage " + std::to_string(tower.UpgradeStage) + " is below -1";
    else if (tower.DamageLog < 0)
        error = where + "damagelog " + Decimal(tower.DamageLog) + " is negative";
    else
        return true;
    // Only the failing branches get here, each with its message set.
    return false;
}
