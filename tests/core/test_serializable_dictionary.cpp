/*
 * Checks the XML form in which ordered maps are kept: texts, level records with nested maps, and
 * maps of maps. DictionaryDocument::Write turns a map into text and Read builds a new map from it,
 * and most checks rest on the two being exact opposites, order of entries included. Writing has
 * one fixed form, which the documents shipped for a first start must match to the character.
 * Reading is looser about blanks, comments and record fields, but refuses a wrong structure with
 * an error that names the trouble.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/DictionaryDocument.h"
#include "core/LevelData.h"
#include "core/SerializableDictionary.h"
#include "engine/Resources.h"

namespace {

using TextMap = SerializableDictionary<std::string, std::string>;
using LevelMap = SerializableDictionary<std::string, LevelData>;
using UpgradeMap = SerializableDictionary<std::string, TextMap>;

// The entries are added one by one in the order given, which the tests rely on when they compare
// order.
TextMap Texts(std::initializer_list<std::pair<std::string, std::string>> entries) {
    TextMap map;
    for (const auto& [key, value] : entries) map.Add(key, value);
    return map;
}

template <class V>
std::vector<std::string> Keys(const SerializableDictionary<std::string, V>& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

// Written and read back: the same entries in the same order, and writing again gives the same text.
template <class V>
void ExpectRoundTrip(const SerializableDictionary<std::string, V>& map) {
    // The second writing catches what a comparison of maps could miss: the text itself has to come
    // out the same again.
    std::string text = DictionaryDocument::Write(map);
    SerializableDictionary<std::string, V> back = DictionaryDocument::Read<std::string, V>(text);
    // Comparing the keys as a list makes a changed order show up by name before the whole maps are
    // compared.
    EXPECT_EQ(Keys(back), Keys(map));
    EXPECT_TRUE(back == map) << text;
    EXPECT_EQ(DictionaryDocument::Write(back), text);
    // Both tags have to be there even for an empty map, so the short form <Dictionary/> is not
    // written, although it can be read.
    EXPECT_NE(text.find("<Dictionary>"), std::string::npos);
    EXPECT_NE(text.find("</Dictionary>"), std::string::npos);
}

// The optional texts tell an absent element from an empty one: std::nullopt leaves it out, and ""
// writes it with nothing inside.
LevelData Level(std::optional<std::string> image, std::optional<std::string> status, std::vector<std::string> towers,
                std::vector<std::string> strikes, std::vector<std::string> difficulties) {
    LevelData level;
    level.ImageName = std::move(image);
    level.Status = std::move(status);
    level.AvailableTower = std::move(towers);
    level.AvailableStrike = std::move(strikes);
    int n = 0;
    for (const std::string& name : difficulties) {
        DifficultyData data;
        data.Name = name;
        // n is read here before the next statement raises it. The first difficulty is therefore
        // hidden with a score of 1000, the second shown with 2000, and so on in turn, so that
        // neighbouring records differ.
        data.isDisplay = n % 2 == 1;
        data.Dictionary_Data = Texts({{"score", std::to_string(1000 * ++n)}, {"health", "20"}, {"time", "61.25"},
                                      {"award", "3"}, {"achivements", "1"}});
        level.Dictionary_DifficultyData.Add(name, data);
    }
    return level;
}

}  // namespace

TEST(SerializableDictionary, TextMapsRoundTripInMapOrder) {
    // The rows aim at what XML tends to lose: an order that is not alphabetical, empty and blank
    // texts, blanks at the ends, characters that need escaping, letters outside ASCII, tabs and
    // line breaks.
    const std::vector<TextMap> cases = {
        {},
        Texts({{"zeta", "1"}, {"alpha", "2"}, {"mid", "3"}}),
        Texts({{"empty", ""}, {"blanks", "   "}, {"padded", "  two  words "}}),
        Texts({{"<&>\"'", "a < b && c > \"d\""}, {"Ümlaut", "日本語 مرحبا"}}),
        Texts({{"lines", "one\ntwo\n"}, {"tab", "a\tb"}}),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectRoundTrip(cases[i]);
    }
}

TEST(SerializableDictionary, LevelMapsRoundTripWithAbsentTextsAndNestedMaps) {
    const std::vector<LevelMap> cases = [] {
        // The first map stays empty, the second mixes a full level with a bare one, and the third
        // holds the edge cases. Building them in a function that is called at once lets the
        // finished list be const.
        std::vector<LevelMap> all(3);
        all[1].Add("Level 08", Level("LevelIcon08", "open", {"TOWER_MACHINE_GUN"}, {"STRIKE_AIRSTRIKE"},
                                     {"easy", "medium", "hard", "nightmare"}));
        all[1].Add("Level 01", Level(std::nullopt, "close", {}, {}, {}));
        // This level pairs an empty image name with an absent status, and its strike list holds
        // one empty text, which must not come back as an empty list.
        all[2].Add("Level 71 a", Level("", std::nullopt, {"A", "B", "C"}, {""}, {"easy"}));
        // A difficulty with neither name nor data has to survive as a record of its own and not
        // vanish with its contents.
        all[2]["Level 71 a"].Dictionary_DifficultyData["easy"].Dictionary_Data.clear();
        all[2]["Level 71 a"].Dictionary_DifficultyData["easy"].Name.reset();
        return all;
    }();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectRoundTrip(cases[i]);
    }
    // An absent text is left out; an empty one is written.
    std::string text = DictionaryDocument::Write(cases[2]);
    // The map holds a single level, so one absent status means that the tag occurs nowhere in the
    // text. The search for <Name> further down does not hit <ImageName>, because it includes the
    // opening bracket.
    EXPECT_EQ(text.find("<Status>"), std::string::npos);
    EXPECT_NE(text.find("<ImageName></ImageName>"), std::string::npos);
    EXPECT_EQ(text.find("<Name>"), std::string::npos);
}

TEST(SerializableDictionary, UpgradeStatesRoundTrip) {
    UpgradeMap states;
    states.Add("TOWER_MACHINE_GUN", Texts({{"UPGRADE_1", "open"}, {"UPGRADE_2", "close"}, {"UPGRADE_3", "locked"}}));
    states.Add("STRIKE_AIRSTRIKE", {});
    // The inner keys are deliberately out of order, since a nested map must keep its order just as
    // the outer one does. The entry before has an empty inner map, which must keep its key.
    states.Add("TOWER_LAZER", Texts({{"UPGRADE_2", "close"}, {"UPGRADE_1", "open"}}));
    ExpectRoundTrip(states);
}

TEST(SerializableDictionary, WritesTheDocumentForm) {
    // The whole text is compared, so the header, the indentation of two blanks and the line break
    // at the end are all fixed. A change to any of them would also put the shipped documents out
    // of step.
    EXPECT_EQ(DictionaryDocument::Write(Texts({{"SelectedDifficulty", "medium"}, {"Coins", "300"}})),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Dictionary>\n"
              "  <item>\n"
              "    <key>\n"
              "      <string>SelectedDifficulty</string>\n"
              "    </key>\n"
              "    <value>\n"
              "      <string>medium</string>\n"
              "    </value>\n"
              "  </item>\n"
              "  <item>\n"
              "    <key>\n"
              "      <string>Coins</string>\n"
              "    </key>\n"
              "    <value>\n"
              "      <string>300</string>\n"
              "    </value>\n"
              "  </item>\n"
              "</Dictionary>\n");
    // An empty map keeps its start and end tag together on one line.
    EXPECT_EQ(DictionaryDocument::Write(TextMap{}),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Dictionary></Dictionary>\n");

    LevelMap levels;
    levels.Add("Level 01", Level("Icon", "open", {"T1", "T2"}, {}, {"easy"}));
    std::string text = DictionaryDocument::Write(levels);
    const char* expectedOrder[] = {"<LevelData>",     "<ImageName>Icon</ImageName>",
                                   "<Status>open</Status>", "<AvailableTower>",
                                   "<string>T1</string>",   "<string>T2</string>",
                                   "<AvailableStrike></AvailableStrike>", "<Dictionary_DifficultyData>",
                                   "<DifficultyData>",      "<Name>easy</Name>",
                                   "<isDisplay>false</isDisplay>", "<Dictionary_Data>"};
    // Each search starts where the last piece was found, so the pieces must appear in this order
    // and not merely somewhere. The empty strike list is written as a pair of tags and is not left
    // out.
    size_t at = 0;
    for (const char* piece : expectedOrder) {
        SCOPED_TRACE(piece);
        size_t found = text.find(piece, at);
        // Stops at the first missing piece, since npos would be no starting point for the next
        // search.
        ASSERT_NE(found, std::string::npos) << text;
        at = found;
    }
}

TEST(SerializableDictionary, ShippedFirstStartDocumentsAreInTheWrittenForm) {
    struct Case {
        const char* asset;
        int kind;  // 0 player document, 1 level list, 2 upgrade states
    };
    for (Case c : {Case{"firststart/UserData", 0}, Case{"firststart/UserDataLevels", 1},
                   Case{"firststart/UserDataUpgradeStatus", 2}}) {
        SCOPED_TRACE(c.asset);
        std::optional<std::string> text = Resources::LoadText(c.asset);
        // The text is used right below, so a missing asset has to end the test here.
        ASSERT_TRUE(text);
        std::string again;
        if (c.kind == 0) again = DictionaryDocument::Write(DictionaryDocument::Read<std::string, std::string>(*text));
        if (c.kind == 1) again = DictionaryDocument::Write(DictionaryDocument::Read<std::string, LevelData>(*text));
        if (c.kind == 2) again = DictionaryDocument::Write(DictionaryDocument::Read<std::string, TextMap>(*text));
        // Compares character for character, so an asset edited by hand with other spacing or line
        // ends fails even when its entries are right.
        EXPECT_EQ(again, *text);
    }
}

TEST(SerializableDictionary, ReadsWhatTheFormAllows) {
    const char* item = "<item><key><string>k</string></key><value><string>v</string></value></item>";
    struct Case {
        std::string text;
        std::vector<std::string> keys;
    };
    // The rows vary what carries no meaning: the short form of an empty root, a header without an
    // encoding, Windows line ends, namespaces, comments, blanks between elements, and a byte order
    // mark in front. A value may also be a CDATA section.
    const std::vector<Case> cases = {
        {"<Dictionary />", {}},
        {"<?xml version=\"1.0\"?>\n<Dictionary>\n  \n</Dictionary>", {}},
        {std::string("<Dictionary>") + item + "</Dictionary>", {"k"}},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Dictionary xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
         " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n <!-- a comment -->\r\n  <item>\r\n    <key>"
         "<string xmlns=\"urn:x\">a</string></key>\r\n <value>\t<string>1</string> </value>\r\n  </item>\r\n"
         "<item><key><string>b</string></key><value><string><![CDATA[<2>]]></string></value></item></Dictionary>",
         {"a", "b"}},
        {"\xEF\xBB\xBF<Dictionary>" + std::string(item) + "</Dictionary>", {"k"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Keys(DictionaryDocument::Read<std::string, std::string>(c.text)), c.keys);
    }
    // Takes the row with namespaces and CDATA by its position, the fourth, so a row added before
    // it would shift this index.
    TextMap special = DictionaryDocument::Read<std::string, std::string>(cases[3].text);
    // Inside CDATA the brackets are plain characters, so the value is the three characters <2> and
    // not an element.
    EXPECT_EQ(special.at("b"), "<2>");
    TextMap blanks = DictionaryDocument::Read<std::string, std::string>(
        "<Dictionary><item><key><string>k</string></key><value><string>  </string></value></item></Dictionary>");
    // Blanks between elements are ignored, but blanks inside a text are its value, even when there
    // is nothing else.
    EXPECT_EQ(blanks.at("k"), "  ");
}

TEST(SerializableDictionary, RecordsSkipUnknownElementsAndKeepMissingFields) {
    // The status stands before the image name, the reverse of the written order, so fields are
    // found by name. The unknown element has a child, and it must be skipped with all it contains.
    const char* text =
        "<Dictionary><item><key><string>Level 02</string></key><value><LevelData>"
        "<Status>open</Status><Unknown><deep>1</deep></Unknown><ImageName>Icon02</ImageName>"
        "<Dictionary_DifficultyData><item><key><string>hard</string></key><value><DifficultyData>"
        "<isDisplay> true </isDisplay></DifficultyData></value></item></Dictionary_DifficultyData>"
        "</LevelData></value></item></Dictionary>";
    LevelMap levels = DictionaryDocument::Read<std::string, LevelData>(text);
    const LevelData& level = levels.at("Level 02");
    EXPECT_EQ(level.Status, "open");
    EXPECT_EQ(level.ImageName, "Icon02");
    EXPECT_TRUE(level.AvailableTower.empty());
    const DifficultyData& hard = level.Dictionary_DifficultyData.at("hard");
    // A field that is not in the document keeps its initial state: the name has no value, which is
    // different from an empty text, and the lists and inner map are empty.
    EXPECT_FALSE(hard.Name.has_value());
    // The blanks around the word true do not matter for a flag, while in a text they would be
    // kept.
    EXPECT_TRUE(hard.isDisplay);
    EXPECT_TRUE(hard.Dictionary_Data.empty());
}

TEST(SerializableDictionary, RefusesWhatTheFormDoesNotAllow) {
    auto doc = [](const std::string& items) { return "<Dictionary>" + items + "</Dictionary>"; };
    auto text = [](const char* key, const char* value) {
        return std::string("<item><key><string>") + key + "</string></key><value><string>" + value +
               "</string></value></item>";
    };
    // Puts the given record into an otherwise correct document, so that the error can come only
    // from the record.
    auto level = [](const std::string& inside) {
        return "<Dictionary><item><key><string>L</string></key><value>" + inside + "</value></item></Dictionary>";
    };
    struct Case {
        const char* what;
        std::string text;
        bool levels;  // read as a level map, else as a text map
        const char* message;
    };
    // Each row names a piece of the error text it must cause, so a refusal for the wrong reason
    // fails too. A repeated key is refused even though its values differ, here 1 and 3, and does
    // not replace the first. Order inside an item is fixed as well, key before value with nothing
    // after, unlike the fields of a record.
    const std::vector<Case> cases = {
        {"duplicate key", doc(text("a", "1") + text("b", "2") + text("a", "3")), false, "same key"},
        {"value before key",
         doc("<item><value><string>1</string></value><key><string>a</string></key></item>"), false, "expected <key>"},
        {"other item name", doc("<entry><key><string>a</string></key><value><string>1</string></value></entry>"),
         false, "expected <item>"},
        {"missing value", doc("<item><key><string>a</string></key></item>"), false, "missing <value>"},
        {"element after value", doc("<item><key><string>a</string></key><value><string>1</string></value><x/></item>"),
         false, "unexpected <x>"},
        {"text in container", doc("stray" + text("a", "1")), false, "unexpected text"},
        {"key not a text", doc("<item><key><int>4</int></key><value><string>1</string></value></item>"), false,
         "Deserialize(TKey) error 4"},
        {"empty key", doc("<item><key></key><value><string>1</string></value></item>"), false,
         "Deserialize(TKey) error"},
        {"two values", doc("<item><key><string>a</string></key><value><string>1</string><string>2</string></value></item>"),
         false, "Deserialize(TValue) error"},
        {"element inside a text", doc("<item><key><string>a</string></key><value><string>1<b/></string></value></item>"),
         false, "inside the text"},
        {"not XML", "this is not a document", false, "not XML"},
        {"empty text", "", false, "not XML"},
        {"unclosed", "<Dictionary><item>", false, "not XML"},
        {"other root", "<Dict></Dict>", false, "expected <Dictionary>"},
        {"two roots", "<Dictionary/><Dictionary/>", false, "unexpected <Dictionary>"},
        {"record of another type", level("<LevelInfo/>"), true, "Deserialize(TValue) error"},
        {"flag that is not one", level("<LevelData><Dictionary_DifficultyData><item><key><string>easy</string></key>"
                                       "<value><DifficultyData><isDisplay>maybe</isDisplay></DifficultyData></value>"
                                       "</item></Dictionary_DifficultyData></LevelData>"),
         true, "\"maybe\" is not a flag"},
        {"list item not a text", level("<LevelData><AvailableTower><int>1</int></AvailableTower></LevelData>"), true,
         "expected <string>"},
        {"difficulty not a record", level("<LevelData><Dictionary_DifficultyData>" + text("x", "1") + "</Dictionary_DifficultyData></LevelData>"),
         true, "Deserialize(TValue) error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Read is a template over the value type, so the row's flag has to choose between two
            // separate calls.
            if (c.levels)
                DictionaryDocument::Read<std::string, LevelData>(c.text);
            else
                DictionaryDocument::Read<std::string, std::string>(c.text);
            // Reached only if the reading returned. The failure is recorded without throwing, so
            // the handler below does not take it for the expected error.
            ADD_FAILURE() << "read without an error";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(SerializableDictionary, ReadXmlAddsToTheMapAndRefusesItsOwnKeys) {
    // The document owns the nodes and root is merely a handle into it, so the document has to live
    // as long as root is used.
    pugi::xml_document document;
    pugi::xml_node root = DictionaryDocument::Parse(
        document, "<Dictionary><item><key><string>b</string></key><value><string>2</string></value></item></Dictionary>");
    TextMap map = Texts({{"a", "1"}});
    // Reading into a map that has entries keeps them and adds the new ones at the end, unlike
    // DictionaryDocument::Read, which returns a new map.
    map.ReadXml(root);
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"a", "b"}));
    // The same node a second time brings "b" again, which the map already holds, so keys are
    // checked against existing entries and not just within the document.
    EXPECT_THROW(map.ReadXml(root), std::invalid_argument);
}

TEST(SerializableDictionary, HasNoSchema) {
    // Called on the type, without a map; null is the answer whatever the value type, as the second
    // check with int shows.
    EXPECT_EQ((SerializableDictionary<std::string, std::string>::GetSchema()), nullptr);
    EXPECT_EQ((SerializableDictionary<std::string, int>::GetSchema()), nullptr);
}
