// Checks the shipped language tables: their XML form, that the five languages agree key for key,
// that translations keep the composite placeholders of the English text, that each language is
// written in its own script, and that every text key the game asks for is there.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each name doubles as the file's base name in LanguagePath and as the key into Tables(), so it
// must match the file's spelling, letter case included. Some tests also look up "English",
// "Russian", "Arab" and "Farsi" literally; Tables().at() would throw if one of those were dropped
// here.
const std::vector<std::string> kLanguages = {"English", "German", "Russian", "Arab", "Farsi"};

// One text as it was read. An empty or repeated key is possible at this stage; the tests look for
// both.
struct Entry {
    std::string key;
    std::string text;
};

// When parsed is false, entries and formErrors stay empty, so tests that only loop over entries
// find nothing to complain about. raw holds the file's bytes for checks that the parsed tree can
// no longer answer, such as line layout and UTF-8 validity.
struct LanguageTable {
    bool parsed = false;
    std::string parseError;
    std::string raw;
    std::vector<Entry> entries;
    std::vector<std::string> formErrors;   // breaches of the one-entry-per-line form
};

std::filesystem::path LanguagePath(const std::string& language) {
    return std::filesystem::path(TD_DATA_DIR) / "languages" / (language + ".xml");
}

// Binary mode stops line-end translation, so offsets in messages match the file on disk. A file
// that cannot be opened gives an empty string, which then fails to parse for want of a document
// element.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// regex_match must cover the whole string: "LABEL_60FPS" passes, while "", "_A", "A__B" and
// lower-case names fail.
bool IsKeyName(const std::string& key) {
    static const std::regex pattern("[A-Z0-9]+(_[A-Z0-9]+)*");
    return std::regex_match(key, pattern);
}

// Walks depth-first, so entries land in document order however deeply they are nested; the
// key-order test depends on that. It does not descend into a string element.
void CollectStrings(const pugi::xml_node& node, LanguageTable& table) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string(child.name()) != "string") {
            CollectStrings(child, table);
            continue;
        }
        Entry entry;
        // A missing name attribute reads as an empty string, which IsKeyName later rejects, so the
        // entry is kept rather than dropped.
        entry.key = child.attribute("name").value();
        for (pugi::xml_node part : child.children()) {
            // A text that contains a CDATA section arrives as several nodes, which are joined here
            // in order.
            if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) {
                entry.text += part.value();
            } else if (part.type() == pugi::node_element) {
                // The child's own text is not added to the entry, so a text made only of child
                // markup is also reported as empty.
                table.formErrors.push_back("\"" + entry.key + "\" has a child element <" + part.name() + ">");
            }
        }
        // Repeated keys are kept, since the duplicate check needs to see both.
        table.entries.push_back(entry);
    }
}

// Records what it finds in the table instead of asserting, because the result is cached by
// Tables() and shared; the tests turn the recorded errors into failures.
LanguageTable LoadTable(const std::string& language) {
    LanguageTable table;
    table.raw = ReadFile(LanguagePath(language));
    pugi::xml_document doc;
    // load_buffer parses a copy, leaving table.raw untouched for the scans below. parse_ws_pcdata
    // keeps nodes made only of white space, so a text of two spaces is reported as having white
    // space at its ends and not as empty. Naming the encoding stops pugixml from guessing it.
    pugi::xml_parse_result result = doc.load_buffer(table.raw.data(), table.raw.size(),
                                                    pugi::parse_default | pugi::parse_ws_pcdata,
                                                    pugi::encoding_utf8);
    table.parsed = static_cast<bool>(result);
    if (!table.parsed) {
        table.parseError = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        return table;
    }
    CollectStrings(doc, table);

    // The game's reader steps over the node after each entry: an entry glued to the previous end
    // tag would be lost, so every entry must stand on a line of its own.
    std::istringstream lines(table.raw);
    std::string line;
    // Lines are counted from 1, as editors show them.
    for (int number = 1; std::getline(lines, line); ++number) {
        // An end tag does not match because of its slash, so a second hit means a second start
        // tag, even with spaces between the two entries.
        size_t first = line.find("<string");
        if (first != std::string::npos && line.find("<string", first + 1) != std::string::npos)
            table.formErrors.push_back("line " + std::to_string(number) + " holds two entries");
    }
    // Complements the line scan. "</string> <string" has a space after the end tag and is caught
    // only above; an end tag glued to the parent's closing tag is caught only here.
    for (size_t at = table.raw.find("</string>"); at != std::string::npos;
         at = table.raw.find("</string>", at + 1)) {
        // An end tag that closes the file has no next byte, hence the size test before the lookup.
        size_t next = at + std::string("</string>").size();
        if (next < table.raw.size() && table.raw[next] == '<')
            table.formErrors.push_back("an entry directly follows an end tag at offset " + std::to_string(at));
    }
    return table;
}

// The first call reads and parses every language inside the static's initializer; later calls,
// from whichever test, get the same constant map. A file changed on disk during the run is
// therefore not noticed. Asking at() for a name outside kLanguages throws.
const std::map<std::string, LanguageTable>& Tables() {
    static const std::map<std::string, LanguageTable> tables = [] {
        std::map<std::string, LanguageTable> loaded;
        for (const std::string& language : kLanguages) loaded[language] = LoadTable(language);
        return loaded;
    }();
    return tables;
}

// Builds a new map at each call, sorted by key, so the file's order is lost; the order test uses
// entries instead. emplace keeps the first text when a key is repeated.
std::map<std::string, std::string> TextsOf(const std::string& language) {
    std::map<std::string, std::string> texts;
    for (const Entry& entry : Tables().at(language).entries) texts.emplace(entry.key, entry.text);
    return texts;
}

// The composite placeholders of a text ({0}, {1:D2}, {0:### ### ###}), sorted.
std::vector<std::string> Placeholders(const std::string& text) {
    // Digits are required after the brace, and the optional format after the colon may hold
    // anything except braces, spaces included.
    static const std::regex pattern(R"(\{[0-9]+(:[^{}]*)?\})");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    // Sorting lets a translation move its placeholders: "{1} / {0}" equals "{0} / {1}". Repeats
    // are kept, so "{0}{0}" still differs from "{0}".
    std::sort(found.begin(), found.end());
    return found;
}

// The code points of a UTF-8 text, or nothing when the text is not valid UTF-8.
std::optional<std::u32string> DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length: 0xD0 >> 5 is 6, so two bytes. A
        // lone continuation byte such as 0x80 fits no pattern and gives 0.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // Rejecting length 0 also guarantees that the loop advances. The second test catches a
        // sequence cut off by the end of the text, before its bytes are read.
        if (length == 0 || i + length > text.size()) return std::nullopt;
        // The mask keeps the payload bits: 0x1F, 0x0F and 0x07 for two, three and four bytes. For
        // D0 92 the lead leaves 0x10 and the next byte 0x12, giving (0x10 << 6) | 0x12 = 0x412.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Indexed by length, with slot 0 as filler. It refuses overlong forms: C0 AF decodes to
        // 0x2F, below the 0x80 that two bytes must reach. The line after it also refuses
        // surrogates, such as ED A0 80 for 0xD800, and values past the Unicode limit.
        static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += length;
    }
    return out;
}

bool IsCyrillic(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }
// The gaps leave out vowel marks and both sets of Arabic-script digits, so a text holding only
// digits counts as having no letter. The letters Persian adds, such as U+067E, lie inside the
// second range.
bool IsArabicLetter(char32_t c) { return (c >= 0x0621 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || (c >= 0x06FA && c <= 0x06FF); }
// U+00D7 and U+00F7 are the multiplication and division signs, which sit among the accented
// letters.
bool IsLatinLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7); }
bool IsLetter(char32_t c) { return IsLatinLetter(c) || IsCyrillic(c) || IsArabicLetter(c); }

// Keys that the game reads by name, grouped by the screen that reads them.
const std::vector<std::string> kRequiredKeys = {
    // Main menu captions
    "LABEL_SUPPORT", "LABEL_START_GAME", "LABEL_GRAPHICS", "LABEL_OPTIONS", "LABEL_MORE_GAMES", "LABEL_EXIT",
    "LABEL_SOUND", "LABEL_MUSIC", "LABEL_LANGUAGE", "LABEL_LEADERBOARD", "LABEL_SHAKE", "LABEL_BACK",
    "LABEL_GAMESSERVICE", "LABEL_MAX_SCALE", "LABEL_DAMAGE", "LABEL_UI_ANIMATE", "LABEL_EXPLOSION", "LABEL_SMOKE",
    "LABEL_LEAVES", "LABEL_WATER_ANIMATE", "LABEL_60FPS", "TREES_ALPHA", "TARGET_NEAREST_PATH", "FONT_SHADOW",
    "LABEL_RATE_BUTTON", "LABEL_CLEAR_PROGRESS",
    // Level map
    "LABEL_PLAY", "LABEL_CONTINUE", "LABEL_UPGRADE", "LABEL_EASY", "LABEL_MEDIUM", "LABEL_HARD", "LABEL_NIGHTMARE",
    "LABEL_ACHIVEMENTS", "LABEL_POINTS_SCORE", "LABEL_HEALTH_SCORE", "LABEL_TIME_SCORE", "LABEL_LEVEL",
    // Upgrade tree scene
    "UPGRADESCENE_SELECT",
    // Loading scene: the caption and the seventeen tips
    "LABEL_LOADING", "LABEL_LOADING_INFO_1", "LABEL_LOADING_INFO_2", "LABEL_LOADING_INFO_3", "LABEL_LOADING_INFO_4",
    "LABEL_LOADING_INFO_5", "LABEL_LOADING_INFO_6", "LABEL_LOADING_INFO_7", "LABEL_LOADING_INFO_8",
    "LABEL_LOADING_INFO_9", "LABEL_LOADING_INFO_10", "LABEL_LOADING_INFO_11", "LABEL_LOADING_INFO_12",
    "LABEL_LOADING_INFO_13", "LABEL_LOADING_INFO_14", "LABEL_LOADING_INFO_15", "LABEL_LOADING_INFO_16",
    "LABEL_LOADING_INFO_17",
    // Rate scene
    "LABEL_RATE", "LABEL_RATE_BUTTON_IMPROVEMENT", "LABEL_RATE_BUTTON_QUESTIONS", "LABEL_RATE_BUTTON_NO_THANKS",
    "LABEL_RATE_BUTTON_I_LIKE_IT",
    // Birth-year and gender request scene
    "LABEL_BIRTH_YEAR_DESC", "LABEL_GENDER_FEMALE", "LABEL_GENDER_MALE", "LABEL_GENDER_UNKNOWN", "LABEL_INFO",
    "LABEL_GENDER_DESC",
    // Level engine: options panel and display buttons
    "RESTART_GAME", "RESUME_GAME", "MUSIC", "SOUND", "EXIT_GAME", "LOAD_GAME", "LABEL_GET_WEAPON", "LABEL_WEAPON",
    "SCREENSHOT", "LABEL_SHOW_PATH", "LABEL_HIDE_MENU",
    // Wave loop, air-raid warning, wave label, saved-waves panel, money and health, victory
    "PRESS_BUTTON_NEXT_WAVE", "NEXT_WAVE_IN_5_SECOND", "NEXT_WAVE_IN_4_SECOND", "NEXT_WAVE_IN_3_SECOND",
    "NEXT_WAVE_IN_2_SECOND", "NEXT_WAVE_IN_1_SECOND", "AIR_RAID_IN_NEXT_WAVE", "AIR_RAID_IN_1_WAVE",
    "AIR_RAID_IN_2_WAVE", "AIR_RAID_IN_3_WAVE", "AIR_RAID_IN_4_WAVE", "WAVE", "HEALTH", "MONEY", "HIGH_SCORE",
    // Tower manager: target modes, tower panel and the tower kind names
    "TARGET_OPTIMAL", "TARGET_NEAREST_TOWER", "TARGET_STRONG", "TARGET_WEAK", "SELL", "UPGRADE", "HELLFIRE",
    "FIRE_RELOAD", "FIRE_RANGE", "POWER", "UPGRADE_TIME", "SECONDS", "TOWER_MACHINE_GUN", "TOWER_NITROGEN",
    "TOWER_LAZER", "TOWER_ROCKET_LAUNCHER", "TOWER_LIGHTNING", "TOWER_FLAMETHROWER", "TOWER_HOWITZER",
    "TOWER_TORNADO",
    // In-level shop: captions and the item names that the code names
    "LABEL_COINS", "LABEL_FREE", "LABEL_BUY", "LABEL_TAB_STORE", "LABEL_TAB_COINS", "STRIKE_PLAYER_HEALTH",
    "STRIKE_PLAYER_HEALTH_ADS", "STRIKE_PLAYER_MONEY", "STRIKE_PLAYER_MONEY_ADS",
};

// The translation test compares two results of Placeholders, so a scanner that found nothing would
// let it pass; this test pins the scanner itself.
TEST(LanguageTables, PlaceholderScanFindsCompositeFormatsOnly) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{"no placeholder here", {}},
                          Case{"{1} / {0}", {"{0}", "{1}"}},
                          Case{"{0}\r\n{1:D2}:{2:D2}:{3:D2}", {"{0}", "{1:D2}", "{2:D2}", "{3:D2}"}},
                          Case{"{0:### ### ###} {1}", {"{0:### ### ###}", "{1}"}},
                          Case{"{name} and {} are not placeholders", {}},
                          Case{"{0}{0}", {"{0}", "{0}"}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Placeholders(c.text), c.expected);
    }
}

TEST(LanguageTables, Utf8DecoderRejectsBrokenSequences) {
    EXPECT_EQ(DecodeUtf8("\xD0\x92\xD0\xB0"), std::u32string(U"\u0412\u0430"));
    EXPECT_EQ(DecodeUtf8("\xD8\xB5"), std::u32string(U"\u0635"));
    // In order: a two-byte sequence cut short, an overlong slash, a three-byte sequence cut short,
    // an encoded surrogate, and a continuation byte without a lead.
    for (const char* bad : {"\xD0", "\xC0\xAF", "\xE2\x82", "\xED\xA0\x80", "\x80"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(bad)));
        EXPECT_FALSE(DecodeUtf8(bad).has_value());
    }
}

// A missing or unparsable file ends the whole test at that language, leaving later ones unchecked;
// the other faults are collected entry by entry.
TEST(LanguageTables, EachTableParsesInTheReadersForm) {
    for (const std::string& language : kLanguages) {
        SCOPED_TRACE(language);
        const LanguageTable& table = Tables().at(language);
        // Without this check a missing file would show up only as a parse error on empty text.
        ASSERT_TRUE(std::filesystem::exists(LanguagePath(language))) << LanguagePath(language);
        ASSERT_TRUE(table.parsed) << table.parseError;
        EXPECT_TRUE(DecodeUtf8(table.raw).has_value()) << "not valid UTF-8";
        EXPECT_TRUE(table.formErrors.empty()) << testing::PrintToString(table.formErrors);
        // A floor that catches a table which parses but was cut down, or whose entries are not
        // where CollectStrings finds them.
        EXPECT_GT(table.entries.size(), 100u);
        std::set<std::string> seen;
        for (const Entry& entry : table.entries) {
            SCOPED_TRACE(entry.key);
            EXPECT_TRUE(IsKeyName(entry.key)) << "bad key name";
            EXPECT_TRUE(seen.insert(entry.key).second) << "key written twice";
            EXPECT_FALSE(entry.text.empty()) << "empty text";
            if (!entry.text.empty()) {
                // The cast matters because passing a negative char to isspace is undefined, and
                // UTF-8 bytes above 0x7F may be negative.
                EXPECT_FALSE(std::isspace(static_cast<unsigned char>(entry.text.front())) ||
                             std::isspace(static_cast<unsigned char>(entry.text.back())))
                    << "text starts or ends with white space: \"" << entry.text << "\"";
            }
        }
    }
}

// English is the reference. Comparing it with itself passes trivially and keeps the loop uniform.
TEST(LanguageTables, AllLanguagesHaveTheSameKeysInTheSameOrder) {
    std::vector<std::string> english;
    for (const Entry& entry : Tables().at("English").entries) english.push_back(entry.key);
    ASSERT_FALSE(english.empty());
    for (const std::string& language : kLanguages) {
        SCOPED_TRACE(language);
        std::vector<std::string> keys;
        for (const Entry& entry : Tables().at(language).entries) keys.push_back(entry.key);
        // set_difference needs sorted ranges, which the sets provide; the vectors keep the file
        // order for the mismatch below.
        std::set<std::string> a(english.begin(), english.end()), b(keys.begin(), keys.end());
        std::vector<std::string> missing, extra;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(extra));
        EXPECT_TRUE(missing.empty()) << "missing: " << testing::PrintToString(missing);
        EXPECT_TRUE(extra.empty()) << "not in English: " << testing::PrintToString(extra);
        // Stops at the first differing position or at the shorter list's end. If one list is a
        // prefix of the other, only the missing or extra keys are reported. A gap in the middle is
        // reported twice: for A C against A B C, B is missing and entry 1 is out of order.
        auto [mine, theirs] = std::mismatch(keys.begin(), keys.end(), english.begin(), english.end());
        if (mine != keys.end() && theirs != english.end())
            ADD_FAILURE() << "out of the English order at entry " << (mine - keys.begin()) << ": \"" << *mine
                          << "\" where English has \"" << *theirs << "\"";
    }
}

TEST(LanguageTables, TranslationsKeepThePlaceholdersOfTheEnglishText) {
    const auto english = TextsOf("English");
    for (const std::string& language : kLanguages) {
        const auto texts = TextsOf(language);
        for (const auto& [key, englishText] : english) {
            auto it = texts.find(key);
            if (it == texts.end()) continue;   // reported by the key-set test
            SCOPED_TRACE(language + " " + key);
            // The format part counts too: a translation that turns "{1:D2}" into "{1}" fails.
            EXPECT_EQ(Placeholders(it->second), Placeholders(englishText));
        }
    }
}

TEST(LanguageTables, EachLanguageIsWrittenInItsOwnScript) {
    // Letters that belong to Persian but not to Arabic, and the Arabic forms Persian replaces.
    const std::u32string persianOnly = U"\u067E\u0686\u0698\u06AF\u06A9\u06CC";
    // Yeh and kaf in their Arabic code points; the Persian counterparts U+06CC and U+06A9 end the
    // list above. The pairs look alike on screen, so a mix-up is hard to spot by eye.
    const std::u32string arabicOnly = U"\u064A\u0643";
    // English and German are left out because both use Latin letters, which this test could not
    // tell apart.
    for (const std::string& language : {std::string("Russian"), std::string("Arab"), std::string("Farsi")}) {
        for (const Entry& entry : Tables().at(language).entries) {
            SCOPED_TRACE(language + " " + entry.key + ": " + entry.text);
            std::optional<std::u32string> text = DecodeUtf8(entry.text);
            // Must stop here on failure, since the lines below dereference the optional.
            ASSERT_TRUE(text.has_value());
            bool hasLetter = std::any_of(text->begin(), text->end(), IsLetter);
            if (language == "Russian") {
                // A text without letters, such as "{0} / {1}", passes. A purely Latin one fails,
                // because Latin letters count in hasLetter.
                EXPECT_TRUE(!hasLetter || std::any_of(text->begin(), text->end(), IsCyrillic)) << "no Cyrillic";
                continue;
            }
            EXPECT_TRUE(!hasLetter || std::any_of(text->begin(), text->end(), IsArabicLetter)) << "no Arabic script";
            // The choice is crossed: an Arab text may hold no Persian letter, and a Farsi text
            // neither Arabic form. A single such letter is enough to fail.
            const std::u32string& foreign = language == "Arab" ? persianOnly : arabicOnly;
            EXPECT_EQ(text->find_first_of(foreign), std::u32string::npos) << "letter of the other language";
        }
    }
}

// Checks presence only; an empty text for a required key is caught by the parsing test.
TEST(LanguageTables, EveryKeyTheGameReadsIsPresent) {
    for (const std::string& language : kLanguages) {
        SCOPED_TRACE(language);
        const auto texts = TextsOf(language);
        for (const std::string& key : kRequiredKeys) EXPECT_TRUE(texts.count(key)) << "missing " << key;
    }
}

// Tower and strike kinds are shown by their kind name and upgrades by their description key, so
// every such name in the shipped data tables must be a text key.
TEST(LanguageTables, EveryKindAndUpgradeOfTheDataTablesHasAText) {
    const std::filesystem::path tablesDir = std::filesystem::path(TD_DATA_DIR) / "tables";
    std::set<std::string> wanted;
    // Iterating over a folder that does not exist would throw; this way wanted stays empty and the
    // test ends as skipped.
    if (std::filesystem::is_directory(tablesDir)) {
        for (const auto& file : std::filesystem::recursive_directory_iterator(tablesDir)) {
            if (file.path().extension() != ".xml") continue;
            pugi::xml_document doc;
            // An XML file under the tables folder that does not parse fails the test, even if it
            // holds no kinds or upgrades.
            ASSERT_TRUE(doc.load_file(file.path().c_str())) << file.path();
            for (pugi::xpath_node found : doc.select_nodes("//*[@descriptionid]")) {
                std::string id = found.node().attribute("descriptionid").value();
                if (!id.empty()) wanted.insert(id);
            }
            for (pugi::xpath_node found : doc.select_nodes("//item[@name]")) {
                std::string name = found.node().attribute("name").value();
                // rfind with position 0 is a starts-with test. Items whose names have other
                // prefixes are passed over, since only tower and strike names serve as text keys.
                if (name.rfind("TOWER_", 0) == 0 || name.rfind("STRIKE_", 0) == 0) wanted.insert(name);
            }
        }
    }
    if (wanted.empty()) GTEST_SKIP() << "no tower, strike or upgrade rows in " << tablesDir;
    for (const std::string& language : kLanguages) {
        SCOPED_TRACE(language);
        const auto texts = TextsOf(language);
        for (const std::string& key : wanted) EXPECT_TRUE(texts.count(key)) << "no text for " << key;
    }
}

}  // namespace
