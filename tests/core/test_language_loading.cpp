// Loading the selected language's table: the asset chosen, the entries read, right-to-left
// shaping, and the text lookup with its fallbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "support/TempDir.h"

namespace {

// "Peace" in Arabic: seen, lam, alef, meem.
const std::string kSalam = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
// Its joined forms: initial seen, the final lam-alef ligature, isolated meem.
const std::string kSalamJoined = "\xEF\xBA\xB3\xEF\xBB\xBC\xEF\xBB\xA1";

// Keys and values go in unescaped, so a caller must not pass characters such as < or & that have a
// meaning in XML.
std::string Table(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    for (const auto& [key, value] : entries) text += "    <string name=\"" + key + "\">" + value + "</string>\n";
    return text + "</resources>\n";
}

// Each test gets its own data folder, settings store and DataManager, so neither a selected
// language nor a loaded table carries over.
struct LanguageLoading : ::testing::Test {
    TempDir data;
    SettingsStore::ScopedCurrent store;
    DataManager dm;

    // Errors are logged on purpose in several tests, hence the quiet log. German lacks
    // ONLY_ENGLISH so that the fallback can be seen, and Farsi has only HELLO.
    void SetUp() override {
        Log::SetQuiet(true);
        Write("English", Table({{"HELLO", "Hello"}, {"ONLY_ENGLISH", "Only in English"}, {"WAVE", "Wave"}}));
        Write("German", Table({{"HELLO", "Hallo"}, {"WAVE", "Welle"}}));
        Write("Arab", Table({{"HELLO", kSalam}, {"WAVE", "{0} " + kSalam}}));
        Write("Farsi", Table({{"HELLO", kSalam}}));
        Paths::SetDataDir(data.Path());
        Resources::ClearCache();
    }
    // The cache is cleared as well, since it may hold tables from the temporary folder that is
    // about to go.
    void TearDown() override {
        Paths::SetDataDir({});
        Resources::ClearCache();
        Log::SetQuiet(false);
    }
    // Clearing the cache lets a test rewrite a table halfway and have the next load read the new
    // text instead of the cached one.
    void Write(const std::string& language, const std::string& text) {
        WriteTestFile(data / "languages" / (language + ".xml"), text);
        Resources::ClearCache();
    }
    void Select(const std::string& language) {
        SettingsStore::Current().SetString(DataManagerDefine::STR_LANGUAGE_SELECTED, language);
    }
    // Returns the keys in the table's own order; the tests compare whole lists, so a surplus key
    // fails as surely as a missing one.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& [key, text] : dm.Dictionary_Languages) keys.push_back(key);
        return keys;
    }
};

TEST_F(LanguageLoading, TheSelectedLanguageIsLoadedEnglishWhenNoneIsSelected) {
    struct Case {
        const char* selected;  // null: no key in the store
        const char* hello;
        bool convert;
    };
    for (const Case& c : {Case{nullptr, "Hello", false}, Case{"German", "Hallo", false},
                          Case{"Klingon", "Hello", false}, Case{"english", "Hello", false}}) {
        SCOPED_TRACE(c.selected ? c.selected : "(none)");
        // The store outlives a single case, so the last selection must be removed for "no key" to
        // be true.
        SettingsStore::Current().DeleteAll();
        if (c.selected) Select(c.selected);
        dm.LoadLanguages();
        EXPECT_EQ(dm.GetText("HELLO"), c.hello);
        EXPECT_EQ(dm.isConvertLanguageText, c.convert);
    }
}

TEST_F(LanguageLoading, ALanguageWithoutTableTakesTheFirstAndItsNameStillDecidesTheDirection) {
    // The list of assets decides what can be loaded: a Farsi table exists on disk but is not
    // listed here. The flag comes from the selected name, while the text comes from German, the
    // first entry.
    dm.xmlLanguage = {"languages/German", "languages/English"};
    Select("Farsi");
    dm.LoadLanguages();
    EXPECT_TRUE(dm.isConvertLanguageText);
    EXPECT_EQ(dm.Dictionary_Languages.at("HELLO"), "Hallo") << "the first asset of the list";
}

TEST_F(LanguageLoading, RightToLeftLanguagesAreShapedAndOthersKeptAsWritten) {
    for (const char* language : {"Arab", "Farsi"}) {
        SCOPED_TRACE(language);
        Select(language);
        dm.LoadLanguages();
        EXPECT_TRUE(dm.isConvertLanguageText);
        EXPECT_EQ(dm.Dictionary_Languages.at("HELLO"), kSalamJoined);
    }
    Select("Arab");
    dm.LoadLanguages();
    EXPECT_EQ(dm.Dictionary_Languages.at("WAVE"), "{0} " + kSalamJoined)
        << "logical order and the placeholder's braces are kept for formatting";

    // The same Arabic word now stands in a German table, which shows that the language's name, not
    // the letters found, switches shaping on.
    Write("German", Table({{"HELLO", kSalam}}));
    Select("German");
    dm.LoadLanguages();
    EXPECT_FALSE(dm.isConvertLanguageText);
    EXPECT_EQ(dm.Dictionary_Languages.at("HELLO"), kSalam) << "a left-to-right language is not shaped";
}

TEST(RightToLeftText, ShapingJoinsLettersOnceAndLeavesOtherTextAlone) {
    EXPECT_EQ(DataManager::ConvertLanguageText(kSalam), kSalamJoined);
    EXPECT_EQ(DataManager::ConvertLanguageText(kSalamJoined), kSalamJoined) << "shaping twice changes nothing";
    // Format placeholders, digits, brackets and line breaks must come back byte for byte.
    for (const char* text : {"", "Wave {0:D2} (x)", "12:30", "line\r\nbreak"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DataManager::ConvertLanguageText(text), text);
    }
    EXPECT_EQ(DataManager::ConvertLanguageText("(" + kSalam + ")\n" + kSalam), "(" + kSalamJoined + ")\n" + kSalamJoined)
        << "brackets are not mirrored and lines stay where they are";
}

TEST_F(LanguageLoading, EveryEntryIsReadAndTheFirstOfAKeyWins) {
    // The entries stand side by side without white space, one sits inside a group, and A appears a
    // second time at the end. The four keys below mean that nesting is followed and the later A is
    // dropped.
    Write("English",
          "<resources><string name=\"A\">1</string><string name=\"B\">2</string><string name=\"C\">3</string>\n"
          "<group><string name=\"D\"> spaced  </string></group>\n"
          "<string name=\"A\">again</string></resources>");
    dm.LoadLanguages();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(dm.Dictionary_Languages.at("A"), "1");
    EXPECT_EQ(dm.Dictionary_Languages.at("B"), "2") << "an entry right after another's end tag is read";
    EXPECT_EQ(dm.Dictionary_Languages.at("D"), " spaced  ") << "text as written";
}

TEST_F(LanguageLoading, ALoadReplacesTheWholeTable) {
    dm.LoadLanguages();
    ASSERT_TRUE(dm.Dictionary_Languages.Contains("ONLY_ENGLISH"));
    Select("Arab");
    dm.LoadLanguages();
    // English was loaded first and had ONLY_ENGLISH. Its absence from the exact list proves that
    // the second load does not merge into the first.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"HELLO", "WAVE"}));
}

TEST_F(LanguageLoading, MissingTextsFallBackToEnglishThenToTheKeyAndAreLoggedOnce) {
    Select("German");
    dm.LoadLanguages();
    // The counter is not reset between loads, so the checks compare against its value at this
    // point.
    int errors = Log::ErrorCount();
    EXPECT_EQ(dm.GetText("WAVE"), "Welle");
    EXPECT_EQ(Log::ErrorCount(), errors);
    // The first lookup logs the missing text and the second stays silent, so two calls add one
    // error. NOWHERE adds the second, as it is missing in English too.
    EXPECT_EQ(dm.GetText("ONLY_ENGLISH"), "Only in English");
    EXPECT_EQ(dm.GetText("ONLY_ENGLISH"), "Only in English");
    EXPECT_EQ(Log::ErrorCount(), errors + 1) << "once per key";
    EXPECT_EQ(dm.GetText("NOWHERE"), "NOWHERE");
    EXPECT_EQ(dm.GetText("NOWHERE"), "NOWHERE");
    EXPECT_EQ(Log::ErrorCount(), errors + 2);
    EXPECT_FALSE(dm.Dictionary_Languages.Contains("ONLY_ENGLISH")) << "the fallback does not enter the table";

    Select("English");
    // Loading forgets which keys were reported. NOWHERE was logged already, yet the next lookup
    // brings the count to three.
    dm.LoadLanguages();
    EXPECT_EQ(dm.GetText("NOWHERE"), "NOWHERE");
    EXPECT_EQ(Log::ErrorCount(), errors + 3) << "a new load reports again";
}

TEST_F(LanguageLoading, BrokenTablesKeepTheEntriesBeforeTheFault) {
    struct Case {
        const char* what;
        const char* text;
    };
    // In each case A stands before the fault and B at it or behind it. The last two texts are
    // well-formed XML, so stopping there is the loader's own rule: it does not skip the bad entry
    // and read on.
    for (const Case& c : {Case{"not well-formed", "<resources>\n<string name=\"A\">1</string>\n<string name=\"B\">2</strin"},
                          Case{"entry without name", "<resources><string name=\"A\">1</string><string>x</string>"
                                                     "<string name=\"B\">2</string></resources>"},
                          Case{"entry with elements", "<resources><string name=\"A\">1</string>"
                                                      "<string name=\"X\"><b>x</b></string>"
                                                      "<string name=\"B\">2</string></resources>"}}) {
        SCOPED_TRACE(c.what);
        Write("English", c.text);
        int errors = Log::ErrorCount();
        dm.LoadLanguages();
        EXPECT_GT(Log::ErrorCount(), errors);
        EXPECT_EQ(dm.Dictionary_Languages.at("A"), "1");
        EXPECT_FALSE(dm.Dictionary_Languages.Contains("B"));
    }
}

TEST_F(LanguageLoading, NoTablesAtAllShowsTheKeys) {
    // The files are still on disk, but with an empty list nothing is loaded, not even English as a
    // fallback. The lookup is then left with the key itself.
    dm.xmlLanguage.clear();
    int errors = Log::ErrorCount();
    dm.LoadLanguages();
    EXPECT_GT(Log::ErrorCount(), errors);
    EXPECT_TRUE(dm.Dictionary_Languages.empty());
    EXPECT_EQ(dm.GetText("HELLO"), "HELLO");
}

}  // namespace
