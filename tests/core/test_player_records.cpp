/*
 * Checks how the player's settings, level list and upgrade states are loaded, verified against a
 * stored digest, merged with the shipped first-start documents and saved again. A typical test
 * puts a document into the settings store, calls Start() to run a data manager through its first
 * frame, then looks at the manager's records, the store and the uploads and events counted by the
 * hooks. Stored text must be in place before Start(), because loading and merging happen during
 * that frame. The quit flag, data folder and resource cache outlive a single test, so the fixture
 * resets them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "core/UserDataDocument.h"
#include "engine/Application.h"
#include "engine/Culture.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "support/TempDir.h"

namespace {

using TextMap = SerializableDictionary<std::string, std::string>;
using LevelMap = SerializableDictionary<std::string, LevelData>;
using UpgradeMap = SerializableDictionary<std::string, TextMap>;

// Throws with the asset's name when the file is absent, so the test fails for that reason and not
// through a later comparison with empty text. Assets are named without their extension.
std::string Shipped(const char* asset) {
    std::optional<std::string> text = Resources::LoadText(asset);
    if (!text) throw std::runtime_error(std::string("missing shipped file ") + asset);
    return *text;
}

// Reads the list anew at each call, so a test can alter one copy and compare the outcome with a
// second, unaltered one.
LevelMap FirstStartLevels() {
    return DictionaryDocument::Read<std::string, LevelData>(Shipped("firststart/UserDataLevels"));
}

UpgradeMap FirstStartUpgrades() {
    return DictionaryDocument::Read<std::string, TextMap>(Shipped("firststart/UserDataUpgradeStatus"));
}

// Keeps the container's iteration order, which the tests compare as well as the keys themselves.
std::vector<std::string> Keys(const auto& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

// Turns a player record into its key and text pairs, so two whole records can be compared with one
// ==.
TextMap Entries(const UserDataList& data) {
    return UserDataDocument::ToEntries(data);
}

// Member order matters, as members are built from top to bottom and destroyed in reverse: scoped
// must exist before store binds to the current store, and world before the scope that refers to
// it. GoogleTest builds a new fixture for each test, so events and counters start empty.
struct PlayerRecordsTest : ::testing::Test {
    SettingsStore::ScopedCurrent scoped;
    SettingsStore& store = SettingsStore::Current();
    World world;
    WorldScope scope{world};
    std::vector<std::string> events;
    int levelUploads = 0;
    int userUploads = 0;

    void SetUp() override {
        Log::SetQuiet(true);
        // Several tests assert that no quit was requested, so a request left by an earlier test
        // must not reach them.
        Application::ResetQuit();
    }
    void TearDown() override {
        Application::ResetQuit();
        Log::SetQuiet(false);
        // A test may leave the data folder pointing at its temporary copy. The cache is cleared
        // along with it, since texts loaded from that copy must not serve the next test.
        Paths::SetDataDir({});
        Resources::ClearCache();
    }

    // Replaces the outgoing calls with counters. The lambdas capture the fixture, so a hooked
    // manager must not outlive it.
    void Hook(DataManager& dm) {
        dm.SendHackingPrefsEvent = [this](const std::string& name) { events.push_back(name); };
        dm.SaveUserDataToCloud = [this] { ++userUploads; };
        dm.SaveUserDataLevelsToCloud = [this] { ++levelUploads; };
    }

    // A data manager on its object, started by its first frame as in a scene.
    DataManager* Start() {
        GameObject* object = GameObject::Create("DataManager");
        object->SetTag("DataManager");
        DataManager* dm = object->AddComponent<DataManager>();
        // Hooked before the first frame, because start-up itself can report a wrong digest or ask
        // for a level upload; hooks set later would miss both.
        Hook(*dm);
        // One step carries start-up through to its end; the tests read status() straight after
        // Start().
        world.Step(0.02);
        // The component belongs to its object, so callers do not delete it; loops that start
        // several managers destroy the object instead.
        return dm;
    }

    // A copy of the shipped first-start documents in a data folder of its own, one of them replaced.
    void UseFirstStartCopy(const TempDir& dir, const char* name, const std::string& text) {
        // All three documents are written because the new folder replaces the whole data folder.
        // The originals are read through Paths::DataDir(), so the copying must come before
        // SetDataDir switches it. The TempDir has to live as long as the manager may read from it.
        for (const char* file : {"UserData.xml", "UserDataLevels.xml", "UserDataUpgradeStatus.xml"})
            WriteTestFile(dir / "firststart" / file,
                          file == std::string(name) ? text : ReadTestFile(Paths::DataDir() / "firststart" / file));
        Paths::SetDataDir(dir.Path());
        Resources::ClearCache();
    }
};

}  // namespace

TEST_F(PlayerRecordsTest, AFirstStartTakesTheFirstStartDocumentsAndWritesNothing) {
    DataManager* dm = Start();
    EXPECT_EQ(dm->status(), ManagerStatus::Started);
    // The value comes from the first-start document: a manager that has loaded nothing holds 0
    // coins.
    EXPECT_EQ(dm->UserData.Coins, 300);
    EXPECT_EQ(dm->UserData.SelectedDifficulty, "medium");
    EXPECT_EQ(dm->UserData.CurrentLevelName, "Level 01");
    EXPECT_FLOAT_EQ(dm->UserData.MusicVolume, 0.6f);
    EXPECT_FLOAT_EQ(dm->UserData.SoundVolume, 0.8f);
    EXPECT_FLOAT_EQ(dm->UserData.GameSpeed, 2);
    EXPECT_TRUE(dm->Dictionary_LevelData == FirstStartLevels());
    EXPECT_EQ(dm->Dictionary_LevelData.size(), 25u);
    EXPECT_TRUE(dm->Dictionary_UpgradeStatus == FirstStartUpgrades());
    EXPECT_FALSE(dm->Dictionary_UpgradeStatus.empty());
    // Taking over the first-start documents does not count as a change, so no later save is
    // triggered by it.
    EXPECT_FALSE(dm->ModifyUserData);
    EXPECT_FALSE(dm->ModifyUserDataLevels);
    // Only the culture of date texts, chosen at the first start, and the ad slots, which start-up
    // stores at every start.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"CurrentCultureName", "sads_12", "sads_12.hmeta"}));
    EXPECT_EQ(levelUploads, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(Application::IsQuitRequested());
}

TEST_F(PlayerRecordsTest, ThePlayerDocumentHasOneEntryPerFieldInOrder) {
    // "nofke" is the stored name of NUNMER_OF_KILLED_ENEMY. The order is part of the check, so a
    // new field must be added here and in the shipped document at the same place.
    const std::vector<std::string> keys = {
        "SelectedDifficulty", "CurrentLevelName", "Coins", "nofke", "MusicVolume", "SoundVolume", "GameSpeed",
        "AutoHidePanels", "DisplayTime", "DisplayFPS", "DamageLog", "GameLog", "GameReplay", "GameLogReplay",
        "GamesService", "EnableCanvasAnimate", "EnableExplosion", "EnableSmoke", "EnableLeaves", "EnableWater",
        "Enable60FPS", "MaxScale", "TreesAlpha", "NearestPath", "FontShadow", "EnableShake"};
    TextMap entries = Entries(UserDataList{});
    EXPECT_EQ(Keys(entries), keys);
    // Numbers are written without needless decimals and booleans as "True" or "False"; reading is
    // more lenient, as the next test shows.
    EXPECT_EQ(entries.at("GameSpeed"), "2");
    EXPECT_EQ(entries.at("TreesAlpha"), "1");
    EXPECT_EQ(entries.at("AutoHidePanels"), "True");
    EXPECT_EQ(entries.at("DisplayTime"), "False");
    // The shipped first-start document lists the same keys in the same order.
    EXPECT_EQ(Keys(DictionaryDocument::Read<std::string, std::string>(Shipped("firststart/UserData"))), keys);
}

TEST_F(PlayerRecordsTest, ValuesThatDoNotReadAreSkippedOneByOne) {
    TextMap entries;
    struct Case {
        const char* key;
        const char* value;
    };
    // The rows that must read are spaces around a number, an exponent (1e-1 gives 0.1) and
    // booleans in either case. The rows that must not are a word or a comma decimal for a number
    // and "yes" for a boolean. An unknown key is passed over without harm to the others.
    for (Case c : {Case{"Coins", " 42 "}, Case{"GameSpeed", "fast"}, Case{"FromAnotherVersion", "x"},
                   Case{"nofke", "9000"}, Case{"MusicVolume", "0,5"}, Case{"SoundVolume", "0.25"},
                   Case{"TreesAlpha", "1e-1"}, Case{"EnableShake", "FALSE"}, Case{"DisplayFPS", "true"},
                   Case{"MaxScale", "yes"}, Case{"CurrentLevelName", "Level 71 a"}})
        entries.Add(c.key, c.value);
    UserDataList data;
    // Set beforehand to show that an unreadable value leaves the field as it stands.
    data.MusicVolume = 0.7f;
    UserDataDocument::Apply(entries, data);
    EXPECT_EQ(data.Coins, 42);
    EXPECT_FLOAT_EQ(data.GameSpeed, 2);  // kept
    EXPECT_EQ(data.NUNMER_OF_KILLED_ENEMY, 9000);
    EXPECT_FLOAT_EQ(data.MusicVolume, 0.7f);  // "0,5" is not an invariant number: kept
    EXPECT_FLOAT_EQ(data.SoundVolume, 0.25f);
    EXPECT_FLOAT_EQ(data.TreesAlpha, 0.1f);
    EXPECT_FALSE(data.EnableShake);
    EXPECT_TRUE(data.DisplayFPS);
    EXPECT_FALSE(data.MaxScale);  // kept
    EXPECT_EQ(data.CurrentLevelName, "Level 71 a");
}

// Unlike a single bad value, a fault in the document's form rejects it as a whole. The rows are
// empty text, text that is not XML, a value of the wrong element type, and a repeated key; for the
// last, not even the first value, 5, is taken.
TEST_F(PlayerRecordsTest, APlayerTextThatIsNoPlayerDocumentSetsNothing) {
    DataManager dm;
    for (const char* text :
         {"", "not xml", "<Dictionary><item><key><string>Coins</string></key><value><int>5</int></value></item></Dictionary>",
          "<Dictionary><item><key><string>Coins</string></key><value><string>5</string></value></item>"
          "<item><key><string>Coins</string></key><value><string>6</string></value></item></Dictionary>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(dm.LoadUserData(std::string(text)));
        EXPECT_EQ(dm.UserData.Coins, 0);
    }
    // A dictionary without entries is a valid document, so loading it succeeds.
    EXPECT_TRUE(dm.LoadUserData(std::string("<Dictionary />")));
}

TEST_F(PlayerRecordsTest, ThePlayerRecordIsSavedAndReadBackWithPointsWhateverTheCulture) {
    Culture previous = Culture::Current();
    // German writes 0.5 as "0,5", which the reader would refuse, so a save that followed the
    // culture would lose the value.
    ASSERT_TRUE(Culture::SetCurrentByName("de-DE"));
    DataManager dm;
    Hook(dm);
    dm.UserData.Coins = 1234;
    dm.UserData.NUNMER_OF_KILLED_ENEMY = 77;
    dm.UserData.TreesAlpha = 0.5f;
    dm.UserData.GameSpeed = 1;
    dm.UserData.SelectedDifficulty = "nightmare";
    dm.UserData.EnableShake = false;
    dm.ModifyUserData = true;
    // The argument asks for the upload: with false the record is stored and userUploads stays at
    // 0.
    dm.SaveUserData(false);
    // Restored before the checks, so the record written under de-DE is read back under the earlier
    // culture.
    Culture::SetCurrent(previous);

    EXPECT_FALSE(dm.ModifyUserData);
    EXPECT_EQ(userUploads, 0);
    std::string text = store.GetString("UserData.xml");
    // The companion entry holds the digest of exactly the stored text; a single changed character
    // makes the two disagree.
    EXPECT_EQ(store.GetString("UserData.xml.hmeta"), DataManager::GenerateHashString(text));
    // Matches key and value together with their line breaks and indents, so a change in the
    // writer's layout fails here too.
    EXPECT_NE(text.find("<string>TreesAlpha</string>\n    </key>\n    <value>\n      <string>0.5</string>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<string>nofke</string>\n    </key>\n    <value>\n      <string>77</string>"),
              std::string::npos);

    // A second manager on the same store shows that the values come from the stored text and not
    // from memory.
    DataManager again;
    again.LoadUserData();
    EXPECT_TRUE(Entries(again.UserData) == Entries(dm.UserData));
    EXPECT_FLOAT_EQ(again.UserData.TreesAlpha, 0.5f);
}

TEST_F(PlayerRecordsTest, AnExtraKeyLoadsAndIsDroppedAtTheNextSave) {
    TextMap entries = Entries(UserDataList{});
    entries["Coins"] = "55";
    entries.Add("RemovedOption", "True");
    // Unreadable on purpose: the digest will match, so only this one value falls back, to 2.
    entries["GameSpeed"] = "not a number";
    {
        DataManager writer;
        writer.SavePrefs("UserData.xml", DictionaryDocument::Write(entries));
    }
    DataManager* dm = Start();
    EXPECT_EQ(dm->status(), ManagerStatus::Started);
    EXPECT_EQ(dm->UserData.Coins, 55);
    EXPECT_FLOAT_EQ(dm->UserData.GameSpeed, 2);
    EXPECT_TRUE(events.empty());
    dm->ModifyUserData = true;
    // Saving rebuilds the document from the record's fields, which is why the unknown key does not
    // survive while the 55 coins do.
    dm->SaveUserData(true);
    EXPECT_EQ(userUploads, 1);
    std::string text = store.GetString("UserData.xml");
    EXPECT_EQ(text.find("RemovedOption"), std::string::npos);
    EXPECT_NE(text.find("<string>55</string>"), std::string::npos);
}

TEST_F(PlayerRecordsTest, SavingNeedsTheMarkAndKeepsItWhenTheSaveFails) {
    DataManager dm;
    Hook(dm);
    // Neither record is marked as modified, so both calls must do nothing, even though an upload
    // is asked for.
    dm.SaveUserData(true);
    dm.SaveUserDataLevels(true);
    EXPECT_EQ(userUploads + levelUploads, 0);
    EXPECT_TRUE(store.Keys().empty());

    // The exception must not leave SaveUserData, and the mark must stay set so that a later save
    // tries again. The call without an upload then succeeds and clears it.
    dm.SaveUserDataToCloud = [] { throw std::runtime_error("no network"); };
    dm.ModifyUserData = true;
    EXPECT_NO_THROW(dm.SaveUserData(true));
    EXPECT_TRUE(dm.ModifyUserData);
    dm.SaveUserData(false);
    EXPECT_FALSE(dm.ModifyUserData);
}

TEST_F(PlayerRecordsTest, DeletingLeavesTheRecordsInMemory) {
    DataManager* dm = Start();
    dm->UserData.Coins = 999;
    dm->ModifyUserData = true;
    dm->ModifyUserDataLevels = true;
    dm->SaveUserData(false);
    dm->SaveUserDataLevels(false);
    // Makes sure that something was stored, as the HasKey checks below would otherwise pass
    // without any deletion.
    ASSERT_TRUE(dm->CheckPrefs("UserData.xml"));
    dm->DeleteUserData();
    dm->DeleteUserDataLevels();
    for (const char* key : {"UserData.xml", "UserData.xml.hmeta", "UserDataLevels.xml", "UserDataLevels.xml.hmeta"})
        EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_EQ(dm->UserData.Coins, 999);
    EXPECT_EQ(dm->Dictionary_LevelData.size(), 25u);
    // With nothing stored, loading falls back to the first-start document, so the 999 coins give
    // way to 300.
    dm->LoadUserData();
    EXPECT_EQ(dm->UserData.Coins, 300);
}

TEST_F(PlayerRecordsTest, NewLevelsAreAddedAfterTheStoredOnes) {
    LevelMap stored = FirstStartLevels();
    std::vector<std::string> shippedOrder = Keys(stored);
    // Guards the indexes 0, 1 and 4 used below.
    ASSERT_GT(shippedOrder.size(), 6u);
    const std::string newLevel = shippedOrder[4];
    // Taken from the middle so that the position tells the outcome: the level must come back at
    // the end, not in its shipped place.
    stored.Remove(newLevel);
    // Progress on two other levels, which the merge must leave alone.
    stored.at(shippedOrder[0]).Dictionary_DifficultyData.at("easy").Dictionary_Data["score"] = "5000";
    stored.at(shippedOrder[1]).Status = "open";
    {
        DataManager writer;
        writer.SavePrefs("UserDataLevels.xml", DictionaryDocument::Write(stored));
    }
    DataManager* dm = Start();
    EXPECT_EQ(dm->status(), ManagerStatus::Started);
    std::vector<std::string> expected = Keys(stored);
    expected.push_back(newLevel);
    EXPECT_EQ(Keys(dm->Dictionary_LevelData), expected);
    EXPECT_TRUE(dm->Dictionary_LevelData.at(newLevel) == FirstStartLevels().at(newLevel));
    EXPECT_EQ(dm->Dictionary_LevelData.at(shippedOrder[0]).Dictionary_DifficultyData.at("easy").Dictionary_Data.at("score"),
              "5000");
    EXPECT_EQ(dm->Dictionary_LevelData.at(shippedOrder[1]).Status, "open");
    // Saved, with the upload asked for.
    EXPECT_FALSE(dm->ModifyUserDataLevels);
    // Start-up saved the merged list and asked for a single upload.
    EXPECT_EQ(levelUploads, 1);
    LevelMap saved = DictionaryDocument::Read<std::string, LevelData>(store.GetString("UserDataLevels.xml"));
    EXPECT_TRUE(saved == dm->Dictionary_LevelData);
    // A second merge finds no level to add and says so by returning false.
    EXPECT_FALSE(dm->AddNewLevel(false));
}

TEST_F(PlayerRecordsTest, NewDifficultiesAreAddedToStoredLevels) {
    LevelMap stored = FirstStartLevels();
    const std::string level = Keys(stored)[1];
    // A reference into stored, so the edits below end up in the document that is written.
    SerializableDictionary<std::string, DifficultyData>& difficulties = stored.at(level).Dictionary_DifficultyData;
    ASSERT_TRUE(difficulties.Remove("medium"));
    difficulties.at("hard").Dictionary_Data["score"] = "777";
    difficulties.at("hard").isDisplay = true;
    {
        DataManager writer;
        writer.SavePrefs("UserDataLevels.xml", DictionaryDocument::Write(stored));
    }
    DataManager* dm = Start();
    const auto& merged = dm->Dictionary_LevelData.at(level).Dictionary_DifficultyData;
    // "medium" stood between "easy" and "hard" or elsewhere before; once removed and merged back
    // it comes last, while the stored ones keep their order.
    EXPECT_EQ(Keys(merged), (std::vector<std::string>{"easy", "hard", "nightmare", "medium"}));
    EXPECT_EQ(merged.at("hard").Dictionary_Data.at("score"), "777");
    EXPECT_TRUE(merged.at("hard").isDisplay);
    EXPECT_TRUE(merged.at("medium") == FirstStartLevels().at(level).Dictionary_DifficultyData.at("medium"));
    EXPECT_EQ(levelUploads, 1);
    EXPECT_FALSE(dm->AddDifficultyData(false));
}

TEST_F(PlayerRecordsTest, AStoredDocumentThatDoesNotReadIsKeptAsideAndStartUpGoesOn) {
    // Well-formed XML, but with the value ahead of the key, an order the reader refuses.
    std::string levelsOutOfOrder = "<Dictionary><item><value><LevelData/></value><key><string>Level 01</string></key></item></Dictionary>";
    struct Case {
        const char* key;
        std::string text;
    };
    for (const Case& c : {Case{"UserData.xml", "this is not a player document"},
                          Case{"UserDataLevels.xml", levelsOutOfOrder},
                          Case{"UserDataUpgradeStatus.xml", "<Dictionary><item>"}}) {
        SCOPED_TRACE(c.key);
        // The store is shared by all rounds, so documents and ".broken" copies of the previous
        // round have to go.
        store.DeleteAll();
        {
            DataManager writer;
            writer.SavePrefs(c.key, c.text);  // with a matching companion
        }
        DataManager* dm = Start();
        EXPECT_EQ(dm->status(), ManagerStatus::Started);
        EXPECT_EQ(store.GetString(std::string(c.key) + ".broken"), c.text);
        // The unreadable text now lives only under its ".broken" name, so the next start does not
        // stumble over it again.
        EXPECT_FALSE(store.HasKey(c.key));
        EXPECT_FALSE(store.HasKey(std::string(c.key) + ".hmeta"));
        EXPECT_EQ(dm->UserData.Coins, 300);
        EXPECT_TRUE(dm->Dictionary_LevelData == FirstStartLevels());
        EXPECT_TRUE(dm->Dictionary_UpgradeStatus == FirstStartUpgrades());
        // The digest matched, so an unreadable document alone is not reported through
        // SendHackingPrefsEvent.
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(Application::IsQuitRequested());
        // Each round starts a manager of its own, so the old object is removed and the world
        // stepped before the next one is created.
        GameObject::Destroy(dm->gameObject());
        world.Step(0.02);
    }
}

TEST_F(PlayerRecordsTest, AStoredDocumentWithAWrongDigestIsReportedKeptAsideAndStartUpGoesOn) {
    TextMap player = Entries(UserDataList{});
    // Each text reads well and differs from the first-start document, so it can be turned down
    // only for its digest, and wrongly accepting it would show in the checks.
    player["Coins"] = "4321";
    LevelMap levels = FirstStartLevels();
    levels.at(Keys(levels)[0]).Status = "close";
    UpgradeMap upgrades = FirstStartUpgrades();
    upgrades.begin()->second.begin()->second = "open";
    struct Case {
        const char* key;
        std::string text;
    };
    for (const Case& c : {Case{"UserData.xml", DictionaryDocument::Write(player)},
                          Case{"UserDataLevels.xml", DictionaryDocument::Write(levels)},
                          Case{"UserDataUpgradeStatus.xml", DictionaryDocument::Write(upgrades)}}) {
        SCOPED_TRACE(c.key);
        store.DeleteAll();
        // The fixture lasts for all rounds, so earlier reports would otherwise spoil the exact
        // comparison below.
        events.clear();
        store.SetString(c.key, c.text);
        // The digest of the text plus one space: well formed, but not that of the stored text.
        store.SetString(std::string(c.key) + ".hmeta", DataManager::GenerateHashString(c.text + " "));
        DataManager* dm = Start();
        EXPECT_EQ(dm->status(), ManagerStatus::Started);
        // Exactly one report, carrying the key of the affected document; the other two are absent
        // from the store and cause none.
        EXPECT_EQ(events, std::vector<std::string>{c.key});
        EXPECT_EQ(store.GetString(std::string(c.key) + ".broken"), c.text);
        EXPECT_EQ(dm->UserData.Coins, 300);
        EXPECT_TRUE(dm->Dictionary_LevelData == FirstStartLevels());
        EXPECT_TRUE(dm->Dictionary_UpgradeStatus == FirstStartUpgrades());
        EXPECT_FALSE(Application::IsQuitRequested());
        GameObject::Destroy(dm->gameObject());
        world.Step(0.02);
    }
}

// The first-start documents are the fallback for stored ones, so when one of them fails its check
// nothing remains to load, and start-up asks the application to quit.
TEST_F(PlayerRecordsTest, AChangedFirstStartDocumentIsABrokenInstallThatQuits) {
    struct Case {
        const char* file;
        const char* message;
    };
    for (Case c : {Case{"UserData.xml", "LoadPrefs hash wrong UserData.xml"},
                   Case{"UserDataLevels.xml", "LoadPrefs hash wrong UserDataLevels.xml"}}) {
        SCOPED_TRACE(c.file);
        // The previous round ended with a quit request, which would make this round's check pass
        // by itself.
        Application::ResetQuit();
        std::string text = ReadTestFile(std::filesystem::path(TD_DATA_DIR) / "firststart" / c.file);
        size_t at = text.find("<string>0</string>");
        ASSERT_NE(at, std::string::npos);
        // "<string>" is 8 characters long, so at + 8 is the digit 0. Changing it to 1 keeps the
        // length and the XML form, which leaves the digest as the only thing that can object.
        text[at + 8] = '1';
        TempDir dir;
        UseFirstStartCopy(dir, c.file, text);
        DataManager* dm = Start();
        // Start-up stops midway: the status never reaches Started.
        EXPECT_EQ(dm->status(), ManagerStatus::Initializing);
        EXPECT_TRUE(Application::IsQuitRequested());
        EXPECT_NE(Log::LastError().find(c.message), std::string::npos) << Log::LastError();
        GameObject::Destroy(dm->gameObject());
        world.Step(0.02);
        // Done inside the loop because the TempDir is deleted at the end of each round, and the
        // next round copies its files from the current data folder.
        Paths::SetDataDir({});
        Resources::ClearCache();
    }
}

TEST_F(PlayerRecordsTest, AMergeWithAFirstStartListThatDoesNotReadAddsNothing) {
    DataManager dm;
    Hook(dm);
    // Loaded while the shipped folder is still in use, so the manager holds a full list before the
    // source of the merge is broken.
    ASSERT_TRUE(dm.LoadUserDataLevels(Shipped("firststart/UserDataLevels")));
    TempDir dir;
    UseFirstStartCopy(dir, "UserDataLevels.xml", "<Dictionary><item>");
    EXPECT_FALSE(dm.AddNewLevel(true));
    EXPECT_FALSE(dm.AddDifficultyData(true));
    EXPECT_EQ(dm.Dictionary_LevelData.size(), 25u);
    EXPECT_EQ(levelUploads, 0);
    // A failed load leaves the present list in place instead of emptying it.
    EXPECT_FALSE(dm.LoadUserDataLevels(std::string("<Dictionary><item>")));
    EXPECT_EQ(dm.Dictionary_LevelData.size(), 25u);
}

// No modified mark is set before the save, and yet the text is stored; the player and level
// records, by contrast, are saved only when marked.
TEST_F(PlayerRecordsTest, UpgradeStatesAreStoredEveryTime) {
    DataManager* dm = Start();
    auto& first = dm->Dictionary_UpgradeStatus.begin()->second;
    // A copy of the key, used again below to look up the same upgrade in the second manager.
    std::string upgrade = first.begin()->first;
    first.at(upgrade) = "open";
    dm->SaveUserDataUpgradeStatus();
    std::string text = store.GetString("UserDataUpgradeStatus.xml");
    EXPECT_EQ(store.GetString("UserDataUpgradeStatus.xml.hmeta"), DataManager::GenerateHashString(text));
    DataManager again;
    again.LoadUserDataUpgradeStatus();
    EXPECT_TRUE(again.Dictionary_UpgradeStatus == dm->Dictionary_UpgradeStatus);
    EXPECT_EQ(again.Dictionary_UpgradeStatus.begin()->second.at(upgrade), "open");
}
