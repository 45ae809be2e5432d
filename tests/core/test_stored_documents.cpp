/*
 * Checks how stored documents are guarded by digests. SavePrefs writes a text under its key and
 * the digest under the same key with ".hmeta"; LoadPrefs computes the digest again and compares. A
 * mismatch in the store is reported, the text is set aside under ".broken" and the caller gets the
 * default. Defaults of the two checked first-start documents and the shipped tables are held
 * against build-time digests instead, and there a mismatch requests a quit and throws. The quit
 * request is static state, so tests reset it between such failures.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/StoredDigest.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Md5.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"

namespace {

// One character of a text changed, near its middle.
std::string OneCharChanged(std::string text) {
    // The text must not be empty, since there would be no character to change. An 'A' becomes 'B'
    // and anything else 'A', so the result always differs while its length stays the same; a
    // changed digest is still 32 hex digits.
    char& c = text[text.size() / 2];
    c = c == 'A' ? 'B' : 'A';
    return text;
}

// Throws when the file is absent, so a missing asset fails under its own name and not as a digest
// mismatch of an empty text.
std::string Shipped(const char* asset) {
    std::optional<std::string> text = Resources::LoadText(asset);
    if (!text) throw std::runtime_error(std::string("missing shipped file ") + asset);
    return *text;
}

// The order of the members matters: scoped is constructed first, so the reference store is bound
// to the store that is current while it lives.
struct StoredDocumentsTest : ::testing::Test {
    SettingsStore::ScopedCurrent scoped;
    SettingsStore& store = SettingsStore::Current();
    DataManager dm;
    std::vector<std::string> events;

    void SetUp() override {
        Log::SetQuiet(true);
        Application::ResetQuit();
        // Collects the name of each reported document, so a test can check both which one failed
        // and how often.
        dm.SendHackingPrefsEvent = [this](const std::string& name) { events.push_back(name); };
    }
    void TearDown() override {
        Application::ResetQuit();
        Log::SetQuiet(false);
    }
};

}  // namespace

TEST(StoredDigest, IsThirtyTwoUpperHexDigitsAndDependsOnEveryCharacter) {
    std::string digest = DataManager::GenerateHashString("<Dictionary />");
    ASSERT_EQ(digest.size(), 32u);
    for (char c : digest) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << digest;
    EXPECT_EQ(DataManager::GenerateHashString("<Dictionary />"), digest);
    // Both functions must agree: the build-time digests are compared with the result of this one,
    // the stored companions with that of the other.
    EXPECT_EQ(DataManager::GenerateHashStringNoID("<Dictionary />"), digest);
    EXPECT_NE(DataManager::GenerateHashString("<Dictionary/>"), digest);
    EXPECT_NE(DataManager::GenerateHashString(""), DataManager::GenerateHashString(" "));
    // Salted: not the plain MD5 of the text.
    EXPECT_NE(digest, Md5::HashText("<Dictionary />"));
}

// Draws six numbers from a seed, then the same six with a digest computed after each. The first
// draw comes before any digest, so a digest that used up or reseeded the generator would show from
// the second number on.
TEST(StoredDigest, LeavesTheRandomSequenceUntouched) {
    Random::InitState(20240611);
    std::vector<int> plain;
    for (int i = 0; i < 6; ++i) plain.push_back(Random::Range(0, 1000000));

    Random::InitState(20240611);
    std::vector<int> withDigests;
    std::string first;
    for (int i = 0; i < 6; ++i) {
        withDigests.push_back(Random::Range(0, 1000000));
        std::string digest = DataManager::GenerateHashString("the same text");
        // The same at every state of the generator.
        if (i == 0) first = digest;
        EXPECT_EQ(digest, first);
    }
    EXPECT_EQ(withDigests, plain);
}

TEST(StoredDigest, BuildTimeDigestsAreThoseOfTheShippedFiles) {
    struct Case {
        const char* name;
        const char* asset;
    };
    for (Case c : {Case{"Price", "tables/Price"}, Case{"TowerData", "tables/TowerData"},
                   Case{"UnitEnemyData", "tables/UnitEnemyData"}, Case{"StrikeData", "tables/StrikeData"},
                   Case{"UserData", "firststart/UserData"}, Case{"UserDataLevels", "firststart/UserDataLevels"}}) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> expected = StoredDigest::Expected(c.name);
        ASSERT_TRUE(expected);
        EXPECT_EQ(*expected, DataManager::GenerateHashStringNoID(Shipped(c.asset)));
    }
    // Names without a build-time digest give an empty optional. CheckExpectedDigest refuses such a
    // name, while LoadPrefs hands back the default for UserDataUpgradeStatus unchecked.
    EXPECT_FALSE(StoredDigest::Expected("UpgradeData"));
    EXPECT_FALSE(StoredDigest::Expected("UserDataUpgradeStatus"));
    EXPECT_FALSE(StoredDigest::Expected("English"));
}

TEST_F(StoredDocumentsTest, ADocumentIsWrittenWithItsDigestAndReadBack) {
    // The line breaks and the letter outside ASCII show that the text comes back byte for byte,
    // with nothing normalised on the way.
    const std::string text = "<Dictionary>\n  <item>ü</item>\n</Dictionary>\n";
    dm.SavePrefs("sads_12", text);
    EXPECT_EQ(store.GetString("sads_12"), text);
    EXPECT_EQ(store.GetString("sads_12.hmeta"), DataManager::GenerateHashString(text));
    // SavePrefs leaves nothing pending: text and companion are both saved before it returns.
    EXPECT_EQ(store.PendingCount(), 0u);
    EXPECT_EQ(dm.LoadPrefs("sads_12", "default"), text);
    EXPECT_EQ(dm.LoadPrefs("absent", "default"), "default");
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(store.HasKey("sads_12.broken"));
}

TEST_F(StoredDocumentsTest, OneChangedCharacterIsADigestFailureThatKeepsTheTextAndGoesOn) {
    const std::string text = "<Dictionary><item>level progress of many levels</item></Dictionary>";
    struct Case {
        const char* what;
        bool inCompanion;
    };
    // A mismatch does not tell which half was changed, so both cases must end the same way.
    // SavePrefs writes a new pair for the second case, as the first one removed its own.
    for (Case c : {Case{"text", false}, Case{"companion", true}}) {
        SCOPED_TRACE(c.what);
        events.clear();
        dm.SavePrefs("Level 04.medium", text);
        std::string key = c.inCompanion ? "Level 04.medium.hmeta" : "Level 04.medium";
        store.SetString(key, OneCharChanged(store.GetString(key)));
        // Read after the change, because ".broken" must hold the text as it was found: the altered
        // one in the first case, the intact one in the second.
        std::string stored = store.GetString("Level 04.medium");

        EXPECT_EQ(dm.LoadPrefs("Level 04.medium", "none"), "none");
        EXPECT_EQ(events, std::vector<std::string>{"Level 04.medium"});
        EXPECT_EQ(store.GetString("Level 04.medium.broken"), stored);
        EXPECT_FALSE(store.HasKey("Level 04.medium"));
        EXPECT_FALSE(store.HasKey("Level 04.medium.hmeta"));
        // Unlike a wrong first-start document, a damaged stored one neither throws nor asks to
        // quit.
        EXPECT_FALSE(Application::IsQuitRequested());
        // Gone for good: the next read is a plain absent document.
        EXPECT_EQ(dm.LoadPrefs("Level 04.medium", "none"), "none");
        EXPECT_EQ(events.size(), 1u);
    }
}

TEST_F(StoredDocumentsTest, AMissingCompanionIsRepairedFromTheText) {
    store.SetString("old.xml", "<Dictionary />");
    EXPECT_TRUE(dm.CheckPrefs("old.xml"));
    // Taken after the text was set, so the difference below counts the repaired companion alone.
    size_t pending = store.PendingCount();
    EXPECT_EQ(dm.LoadPrefs("old.xml", "default"), "<Dictionary />");
    EXPECT_EQ(store.GetString("old.xml.hmeta"), DataManager::GenerateHashString("<Dictionary />"));
    // Written to memory, left for the next save.
    EXPECT_EQ(store.PendingCount(), pending + 1);
    EXPECT_EQ(dm.LoadPrefs("old.xml", "default"), "<Dictionary />");
    EXPECT_TRUE(events.empty());
}

TEST_F(StoredDocumentsTest, AnEmptyStoredTextReadsAsAbsent) {
    store.SetString("sads_12", "");
    // This companion could not match any text. That no event follows shows that the empty text is
    // treated as absent before any digest is compared.
    store.SetString("sads_12.hmeta", "not a digest");
    EXPECT_EQ(dm.LoadPrefs("sads_12", "default"), "default");
    EXPECT_TRUE(events.empty());
    // For a first-start key the default is then checked as well, so the shipped text is passed in
    // and comes back.
    store.SetString("UserData.xml", "");
    std::string firstStart = Shipped("firststart/UserData");
    EXPECT_EQ(dm.LoadPrefs("UserData.xml", firstStart), firstStart);
}

TEST_F(StoredDocumentsTest, CheckAndDelete) {
    EXPECT_FALSE(dm.CheckPrefs(""));
    EXPECT_FALSE(dm.CheckPrefs("doc"));
    // Asking for a document must not create an entry for it.
    EXPECT_TRUE(store.Keys().empty());
    dm.SavePrefs("doc", "text");
    EXPECT_TRUE(dm.CheckPrefs("doc"));
    dm.DeletePrefs("doc");
    EXPECT_FALSE(store.HasKey("doc"));
    EXPECT_FALSE(store.HasKey("doc.hmeta"));
    // Deleting removes the companion with the text and, like SavePrefs, leaves nothing pending.
    EXPECT_EQ(store.PendingCount(), 0u);
}

TEST_F(StoredDocumentsTest, FirstStartDocumentsMustBeAsShipped) {
    struct Case {
        const char* key;
        const char* asset;
    };
    // The store holds neither key, so LoadPrefs falls back to the default passed in, and it is
    // this default that is checked.
    for (Case c : {Case{"UserData.xml", "firststart/UserData"}, Case{"UserDataLevels.xml", "firststart/UserDataLevels"}}) {
        SCOPED_TRACE(c.key);
        events.clear();
        Application::ResetQuit();
        std::string shipped = Shipped(c.asset);
        EXPECT_EQ(dm.LoadPrefs(c.key, shipped), shipped);
        EXPECT_FALSE(Application::IsQuitRequested());
        try {
            dm.LoadPrefs(c.key, OneCharChanged(shipped));
            // Reached only if the call did not throw.
            ADD_FAILURE() << "a changed first-start document was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), std::string("LoadPrefs hash wrong ") + c.key);
        }
        EXPECT_TRUE(Application::IsQuitRequested());
        EXPECT_EQ(events, std::vector<std::string>{c.key});
    }
    // Every other key returns its default unchecked, the first-start upgrade states among them.
    Application::ResetQuit();
    EXPECT_EQ(dm.LoadPrefs("UserDataUpgradeStatus.xml", "anything"), "anything");
    EXPECT_EQ(dm.LoadPrefs("sads_12", ""), "");
    EXPECT_FALSE(Application::IsQuitRequested());
    // Defaults are returned but not written to the store, whether they passed the check, failed it
    // or were not checked.
    EXPECT_TRUE(store.Keys().empty());
}

TEST_F(StoredDocumentsTest, ShippedTablesAreCheckedAgainstTheirBuildTimeDigests) {
    for (const char* asset : {"tables/Price", "tables/TowerData", "tables/UnitEnemyData", "tables/StrikeData"}) {
        SCOPED_TRACE(asset);
        EXPECT_TRUE(dm.CheckExpectedDigest(asset, Shipped(asset)));
    }
    // The folder part of the name does not matter: "Price" finds the same digest as
    // "tables/Price".
    EXPECT_TRUE(dm.CheckExpectedDigest("Price", Shipped("tables/Price")));
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_TRUE(events.empty());

    struct Case {
        const char* asset;
        std::string text;
        const char* message;
    };
    // Three ways to fail: one changed character, an intact table passed under another table's
    // name, and a table that has no build-time digest. The message carries the name without its
    // folder.
    for (const Case& c : {Case{"tables/TowerData", OneCharChanged(Shipped("tables/TowerData")), "LoadPrefs hash wrong TowerData"},
                          Case{"Price", Shipped("tables/StrikeData"), "LoadPrefs hash wrong Price"},
                          Case{"tables/UpgradeData", Shipped("tables/UpgradeData"), "LoadPrefs hash wrong UpgradeData"}}) {
        SCOPED_TRACE(c.asset);
        Application::ResetQuit();
        events.clear();
        try {
            dm.CheckExpectedDigest(c.asset, c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_TRUE(Application::IsQuitRequested());
        EXPECT_EQ(events.size(), 1u);
    }
}

// AssetName drops the folders and the ending: "tables/Price.xml" gives "Price", and of
// "levels/Level 71 a/waves" only "waves" is left.
TEST_F(StoredDocumentsTest, AssetNamesAndDocumentKeys) {
    struct Case {
        const char* asset;
        const char* name;
    };
    for (Case c : {Case{"firststart/UserData", "UserData"}, Case{"UserDataLevels", "UserDataLevels"},
                   Case{"tables/Price.xml", "Price"}, Case{"levels/Level 71 a/waves", "waves"}}) {
        SCOPED_TRACE(c.asset);
        EXPECT_EQ(DataManager::AssetName(c.asset), c.name);
    }
    // The document keys do carry the ".xml" ending; these are the keys under which LoadPrefs is
    // called for the first-start documents.
    EXPECT_EQ(DataManager::DocumentKey(dm.xmlUserData), "UserData.xml");
    EXPECT_EQ(DataManager::DocumentKey(dm.xmlUserDataLevels), "UserDataLevels.xml");
    EXPECT_EQ(DataManager::DocumentKey(dm.xmlUserDataUpgradeStatus), "UserDataUpgradeStatus.xml");
}
