/*
 * Checks how the player document and the level progress travel between the local settings store
 * and their cloud copies. Each document has its own status and its own marker in the store:
 * without a marker a sign-in downloads it, while a marker of 1 or -1 prevents that. An upload sets
 * the marker to -1 when it begins and to 1 when it succeeds; a successful restore sets it to 1 as
 * well. Transfers run over several frames, so tests check the status right after the call, step
 * frames and check again. A downloaded document is applied as a whole or not at all.
 */
#include <string>
#include <vector>

#include "core/ServicesTestHub.h"
#include "engine/Resources.h"
#include "support/TempDir.h"

namespace {

using TextMap = SerializableDictionary<std::string, std::string>;
using LevelMap = SerializableDictionary<std::string, LevelData>;

const char* const PlayerMarker = EngineDefine::CLOUD_USERDATA_SUCCESS;
const char* const LevelsMarker = EngineDefine::CLOUD_USERDATALEVELS_SUCCESS;

std::string Shipped(const char* asset) {
    return Resources::LoadText(asset).value_or(std::string());
}

// A player document like the shipped one, with a coin balance of its own.
std::string PlayerDocumentWithCoins(int coins) {
    UserDataList data;
    // The shipped entries are laid over a default UserDataList and all fields are written out
    // again. The result has to be complete, because a download that lacks a field is refused.
    UserDataDocument::Apply(DictionaryDocument::Read<std::string, std::string>(Shipped("firststart/UserData")), data);
    data.Coins = coins;
    return DictionaryDocument::Write(UserDataDocument::ToEntries(data));
}

// The shipped level list without its last level, with a score in the first one.
std::string LevelProgressLackingTheLastLevel(std::string& lastLevel) {
    LevelMap levels = DictionaryDocument::Read<std::string, LevelData>(Shipped("firststart/UserDataLevels"));
    // Hands the name of the removed level to the caller. It is copied before the removal, which
    // destroys the entry it comes from.
    lastLevel = levels.entries().back().first;
    levels.Remove(lastLevel);
    // A score that can be recognised later, to tell progress restored from the cloud from the
    // shipped progress.
    levels.begin()->second.Dictionary_DifficultyData.begin()->second.Dictionary_Data["score"] = "4321";
    return DictionaryDocument::Write(levels);
}

// Returns the text unchanged when the searched part does not occur; a test that relies on a
// damaged document would then see it accepted and fail.
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& by) {
    std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), by);
    return text;
}

struct CloudCopyTest : ServicesTestHub {
    // A started data manager that is signed in, with no cloud copies and no markers.
    void StartSignedInWithEmptyCloud() {
        MakeHub();
        StartDataManager();
        // Enough frames for the sign-in answer and for both downloads that follow it to end, so
        // that none of them is still running when the test begins its own transfer.
        Frames(4);
        ASSERT_TRUE(dm->isConnected());
        // Nothing in the cloud yet: both downloads end in ERROR and set no marker.
        store.DeleteKey(PlayerMarker);
        store.DeleteKey(LevelsMarker);
    }
};

}  // namespace

TEST_F(CloudCopyTest, StartUpSignsInAndAFreshInstallRestoresBothDocuments) {
    MakeHub();
    std::string lastLevel;
    // The cloud copies have to be there before the start, because start-up signs in by itself and
    // a completed sign-in begins the downloads.
    games->Put("UserData.xml", PlayerDocumentWithCoins(777));
    games->Put("UserDataLevels.xml", LevelProgressLackingTheLastLevel(lastLevel));
    StartDataManager();
    EXPECT_EQ(games->signIns, 1);
    // Before any frame has run, the sign-in is under way and no document has been opened.
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::CONNECT);
    EXPECT_EQ(dm->CloudStatus_UserDataLevels, CLOUD_STATUS::CONNECT);

    Frames(4);
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::SUCCESS_READ);
    EXPECT_EQ(dm->CloudStatus_UserDataLevels, CLOUD_STATUS::SUCCESS_READ);
    EXPECT_EQ(store.GetInt(PlayerMarker), 1);
    EXPECT_EQ(store.GetInt(LevelsMarker), 1);
    EXPECT_EQ(dm->UserData.Coins, 777);
    // A restore changes the player data in memory and the stored document too, so the next start
    // finds it.
    EXPECT_EQ(StoredPlayerDocument().at("Coins"), "777");
    // The cloud's progress, with the level it lacked added at the end.
    ASSERT_EQ(dm->Dictionary_LevelData.size(), 25u);
    // The cloud copy has 24 levels. The merge keeps their progress and appends the missing one
    // from the local list, which makes 25.
    EXPECT_EQ(dm->Dictionary_LevelData.entries().back().first, lastLevel);
    EXPECT_EQ(dm->Dictionary_LevelData.begin()->second.Dictionary_DifficultyData.begin()->second.Dictionary_Data.at("score"),
              "4321");
    LevelMap stored = DictionaryDocument::Read<std::string, LevelData>(store.GetString("UserDataLevels.xml"));
    EXPECT_TRUE(stored == dm->Dictionary_LevelData);
    // Restores are not uploaded back.
    EXPECT_TRUE(games->commits.empty());
    EXPECT_FALSE(dm->ModifyUserData);
    EXPECT_FALSE(dm->ModifyUserDataLevels);
}

TEST_F(CloudCopyTest, SignInDownloadsOnlyTheDocumentsWithoutAMarker) {
    struct Case {
        const char* name;
        std::optional<int> playerMarker;
        std::optional<int> levelsMarker;
        std::vector<std::string> opened;
        CLOUD_STATUS playerState;
        CLOUD_STATUS levelsState;
    };
    // The value of a marker plays no part: 1 and -1 both stop the download, and each document is
    // decided on its own. A document that is not downloaded stays at CONNECT.
    const std::vector<Case> cases = {
        {"no markers", std::nullopt, std::nullopt, {"UserData.xml", "UserDataLevels.xml"}, CLOUD_STATUS::SUCCESS_READ,
         CLOUD_STATUS::SUCCESS_READ},
        {"after an upload", 1, 1, {}, CLOUD_STATUS::CONNECT, CLOUD_STATUS::CONNECT},
        {"after a failed upload", -1, -1, {}, CLOUD_STATUS::CONNECT, CLOUD_STATUS::CONNECT},
        {"player uploaded", 1, std::nullopt, {"UserDataLevels.xml"}, CLOUD_STATUS::CONNECT, CLOUD_STATUS::SUCCESS_READ},
        {"levels uploaded", std::nullopt, -1, {"UserData.xml"}, CLOUD_STATUS::SUCCESS_READ, CLOUD_STATUS::CONNECT},
    };
    MakeHub();
    std::string lastLevel;
    games->Put("UserData.xml", PlayerDocumentWithCoins(50));
    games->Put("UserDataLevels.xml", LevelProgressLackingTheLastLevel(lastLevel));
    StartDataManager();
    Frames(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->SignOut();
        EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::UNKNOWN);
        EXPECT_FALSE(dm->isConnected());
        // A download in the previous pass sets markers itself, so both are removed before this
        // case's own are written.
        store.DeleteKey(PlayerMarker);
        store.DeleteKey(LevelsMarker);
        if (c.playerMarker) store.SetInt(PlayerMarker, *c.playerMarker);
        if (c.levelsMarker) store.SetInt(LevelsMarker, *c.levelsMarker);
        // The list of opened documents grows over all passes and is emptied to show this sign-in
        // alone.
        games->opened.clear();
        dm->SignIn();
        Frames(4);
        EXPECT_EQ(games->opened, c.opened);
        EXPECT_EQ(dm->CloudStatus_UserData, c.playerState);
        EXPECT_EQ(dm->CloudStatus_UserDataLevels, c.levelsState);
        // A marker, once there, keeps its value.
        if (c.playerMarker) {
            EXPECT_EQ(store.GetInt(PlayerMarker), *c.playerMarker);
        }
    }
}

TEST_F(CloudCopyTest, ARefusedSignInSetsBothStatesToErrorAndWarns) {
    MakeHub();
    games->signInAnswer = false;
    StartDataManager();
    // Read after the start because the refusal arrives in the frames that follow; the counter may
    // already hold earlier warnings.
    int warnings = Log::WarningCount();
    Frames(2);
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::ERROR);
    EXPECT_EQ(dm->CloudStatus_UserDataLevels, CLOUD_STATUS::ERROR);
    EXPECT_GT(Log::WarningCount(), warnings);
    EXPECT_TRUE(games->opened.empty());
}

TEST_F(CloudCopyTest, NoSignInWithoutALocalUserWithTheOptionOffOrOnTheDesktopEdition) {
    struct Case {
        const char* name;
        bool localUser;
        bool option;
        bool desktop;
    };
    for (const Case& c : {Case{"no local user", false, true, false}, Case{"option off", true, false, false},
                          Case{"desktop edition", true, true, true}}) {
        SCOPED_TRACE(c.name);
        // Gives each case a settings store of its own, so the player document written for one case
        // does not reach the next.
        SettingsStore::ScopedCurrent own;
        UserDataList data;
        data.GamesService = c.option;
        std::string text = DictionaryDocument::Write(UserDataDocument::ToEntries(data));
        // The option is part of the stored player document and has to be there before start-up
        // reads it. The digest is made from the very text stored under the plain name.
        SettingsStore::Current().SetString(std::string("UserData.xml") + EngineDefine::HASH_PREFIX,
                                           DataManager::GenerateHashString(text));
        SettingsStore::Current().SetString("UserData.xml", text);
        // A static switch, written on each pass so that the desktop case does not depend on what
        // an earlier pass left.
        SteamVersion::isSteamVersion = c.desktop;
        MakeHub();
        games->hasLocalUser = c.localUser;
        StartDataManager();
        Frames(2);
        EXPECT_EQ(games->signIns, 0);
        EXPECT_FALSE(dm->isConnected());
        EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::UNKNOWN);
        EXPECT_EQ(dm->CloudStatus_UserDataLevels, CLOUD_STATUS::UNKNOWN);
        dm->SignIn();
        // An explicit call signs in even with the option off, since the option governs the sign-in
        // at start-up only. A missing local user or the desktop edition blocks both ways.
        EXPECT_EQ(games->signIns, c.localUser && !c.desktop ? 1 : 0);
        GameObject::Destroy(dm->gameObject());
        world.Step(0.25);
    }
}

TEST_F(CloudCopyTest, AnUploadMarksMinusOneThenOneAndCommitsTheStoredDocument) {
    StartSignedInWithEmptyCloud();
    dm->CurrentCultureName = "de-DE";
    DateTime::SetNowOverride(DateTime(2030, 6, 1, 8, 30, 0));
    dm->UserData.Coins = 1234;
    dm->ModifyUserData = true;
    dm->SaveUserData(true);
    // The marker is written before the transfer has finished. If the game stops in between, -1
    // remains and the next sign-in does not download an older copy over the local data.
    EXPECT_EQ(store.GetInt(PlayerMarker), -1);
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::PROCESS_SAVE);
    // The marker reached the file, not only memory.
    EXPECT_EQ(store.PendingCount(), 0u);

    Frames(3);
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::SUCCESS_SAVE);
    EXPECT_EQ(store.GetInt(PlayerMarker), 1);
    // The markers are independent: uploading the player document does not touch the one for the
    // levels.
    EXPECT_FALSE(store.HasKey(LevelsMarker));
    ASSERT_EQ(games->commits.size(), 1u);
    const ScriptedGames::Commit& commit = games->commits[0];
    EXPECT_EQ(commit.name, "UserData.xml");
    // The uploaded bytes are the stored text itself, not a second serialisation of the data in
    // memory.
    EXPECT_EQ(ToText(commit.bytes), store.GetString("UserData.xml"));
    EXPECT_EQ((DictionaryDocument::Read<std::string, std::string>(ToText(commit.bytes)).at("Coins")), "1234");
    // The description is the short date in the manager's current culture; de-DE puts the day
    // first.
    EXPECT_EQ(commit.update.description, "01.06.2030");
    // The played time is taken from the clock: its ticks divided by 10000, which is milliseconds
    // at 100 ns per tick. A later upload therefore carries a larger value.
    EXPECT_EQ(commit.update.playedTime.count(), DateTime(2030, 6, 1, 8, 30, 0).Ticks() / 10000);
}

TEST_F(CloudCopyTest, TheUploadDescriptionFallsBackToTheInvariantShortDate) {
    StartSignedInWithEmptyCloud();
    // A culture name that is not known, so the date is written month first. The 24 can only be a
    // day, which makes the order unmistakable.
    dm->CurrentCultureName = "xx-QQ";
    DateTime::SetNowOverride(DateTime(2031, 12, 24, 23, 0, 0));
    dm->ModifyUserDataLevels = true;
    dm->SaveUserDataLevels(true);
    Frames(3);
    ASSERT_EQ(games->commits.size(), 1u);
    EXPECT_EQ(games->commits[0].name, "UserDataLevels.xml");
    EXPECT_EQ(games->commits[0].update.description, "12/24/2031");
    EXPECT_EQ(dm->CloudStatus_UserDataLevels, CLOUD_STATUS::SUCCESS_SAVE);
    EXPECT_EQ(store.GetInt(LevelsMarker), 1);
}

TEST_F(CloudCopyTest, AFailedUploadLeavesTheMarkerAtMinusOne) {
    struct Case {
        const char* name;
        bool open;
        bool commit;
    };
    StartSignedInWithEmptyCloud();
    // One case fails before anything could be written, the other at the last step; both have to
    // leave the same status and marker.
    for (const Case& c : {Case{"open fails", false, true}, Case{"commit fails", true, false}}) {
        SCOPED_TRACE(c.name);
        // Removed so that the -1 checked below comes from this upload and not from the one before.
        store.DeleteKey(PlayerMarker);
        games->openSucceeds = c.open;
        games->commitSucceeds = c.commit;
        dm->ModifyUserData = true;
        dm->SaveUserData(true);
        Frames(3);
        EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::ERROR);
        EXPECT_EQ(store.GetInt(PlayerMarker), -1);
    }
    // The marker keeps this device from ever restoring the document.
    games->openSucceeds = games->commitSucceeds = true;
    games->Put("UserData.xml", PlayerDocumentWithCoins(9));
    dm->SignOut();
    games->opened.clear();
    dm->SignIn();
    Frames(4);
    // The -1 keeps the player document from being opened, while the levels, which have no marker,
    // are still requested.
    EXPECT_EQ(games->opened, std::vector<std::string>{"UserDataLevels.xml"});
    EXPECT_NE(dm->UserData.Coins, 9);
}

TEST_F(CloudCopyTest, AStoredDocumentWithAWrongDigestIsNotUploaded) {
    StartSignedInWithEmptyCloud();
    dm->ModifyUserData = true;
    dm->SaveUserData(true);
    // Changed behind the game's back between its save and the upload.
    store.SetString("UserData.xml", PlayerDocumentWithCoins(999999));
    Frames(3);
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::ERROR);
    EXPECT_TRUE(games->commits.empty());
    EXPECT_EQ(store.GetInt(PlayerMarker), -1);
}

TEST_F(CloudCopyTest, AnUploadWhileNotConnectedLeavesTheMarkerSoALaterSignInRestores) {
    MakeHub();
    games->signInAnswer = std::nullopt;  // the sign-in never answers: offline
    std::string lastLevel;
    games->Put("UserData.xml", PlayerDocumentWithCoins(901));
    games->Put("UserDataLevels.xml", LevelProgressLackingTheLastLevel(lastLevel));
    StartDataManager();
    Frames(2);
    ASSERT_FALSE(dm->isConnected());

    dm->ModifyUserData = true;
    dm->SaveUserData(true);
    dm->ModifyUserDataLevels = true;
    dm->SaveUserDataLevels(true);
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::ERROR);
    EXPECT_EQ(dm->CloudStatus_UserDataLevels, CLOUD_STATUS::ERROR);
    // The connection is checked before the marker is written. In the opposite order an offline
    // save would leave -1, and the sign-in below would skip the restore.
    EXPECT_FALSE(store.HasKey(PlayerMarker));
    EXPECT_FALSE(store.HasKey(LevelsMarker));
    EXPECT_TRUE(games->commits.empty());

    games->signInAnswer = true;
    // With no markers in the way both documents are downloaded now, and the cloud's 901 coins
    // replace the player data saved while offline.
    dm->SignIn();
    Frames(4);
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::SUCCESS_READ);
    EXPECT_EQ(dm->CloudStatus_UserDataLevels, CLOUD_STATUS::SUCCESS_READ);
    EXPECT_EQ(dm->UserData.Coins, 901);
    EXPECT_EQ(store.GetInt(PlayerMarker), 1);
}

TEST_F(CloudCopyTest, ADownloadThatDoesNotReadCompletelyLeavesTheLocalDataUntouched) {
    const std::string player = PlayerDocumentWithCoins(555);
    std::string lastLevel;
    const std::string levels = LevelProgressLackingTheLastLevel(lastLevel);
    // These two helpers change one entry and write the document anew, so it stays well formed and
    // can be refused only for its content.
    auto without = [](const std::string& text, const std::string& key) {
        TextMap entries = DictionaryDocument::Read<std::string, std::string>(text);
        entries.Remove(key);
        return DictionaryDocument::Write(entries);
    };
    auto with = [](const std::string& text, const std::string& key, const std::string& value) {
        TextMap entries = DictionaryDocument::Read<std::string, std::string>(text);
        entries.at(key) = value;
        return DictionaryDocument::Write(entries);
    };
    // Put in front of the damaged and empty documents so that they are not refused merely for a
    // missing declaration.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    struct Case {
        const char* name;
        bool levelsSlot;
        std::string bytes;
        // The defaults let most cases leave both switches out; the two cases about a failing
        // transfer carry intact documents, so the failure alone causes the error.
        bool readFails = false;
        bool openFails = false;
    };
    // The byte C3 opens a two-byte UTF-8 sequence and 28 cannot continue it. The volume "0,5" is
    // refused because of its decimal comma. The two swapped documents are valid ones in the wrong
    // slot.
    const std::vector<Case> cases = {
        {"no declaration", false, player.substr(player.find("<Dictionary>"))},
        {"not XML", false, declaration + "<Dictionary><item>"},
        {"not UTF-8", false, with(player, "CurrentLevelName", "Level \xC3\x28")},
        {"a coin balance that does not read", false, with(player, "Coins", "lots")},
        {"a flag that does not read", false, with(player, "GamesService", "maybe")},
        {"a volume that does not read", false, with(player, "MusicVolume", "0,5")},
        {"a missing key", false, without(player, "SoundVolume")},
        {"an empty player document", false, declaration + "<Dictionary>\n</Dictionary>\n"},
        {"the level progress in the player slot", false, levels},
        {"the player document in the levels slot", true, player},
        {"a progress without levels", true, declaration + "<Dictionary>\n</Dictionary>\n"},
        {"a level of another kind", true, ReplaceFirst(levels, "<LevelData>", "<DifficultyData>")},
        {"the read fails", false, player, true},
        {"the open fails", true, levels, false, true},
        {"nothing in the cloud", true, ""},
    };
    StartSignedInWithEmptyCloud();
    // Copies of the data in memory and in the store, against which each failed download is
    // compared.
    const UserDataList localPlayer = dm->UserData;
    const LevelMap localLevels = dm->Dictionary_LevelData;
    const std::string storedPlayer = store.GetString("UserData.xml");
    const std::string storedLevels = store.GetString("UserDataLevels.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* name = c.levelsSlot ? "UserDataLevels.xml" : "UserData.xml";
        games->Put(name, c.bytes);
        // Both switches are set on each pass, so the failure of one case does not carry over to
        // the next.
        games->readSucceeds = !c.readFails;
        games->openSucceeds = !c.openFails;
        if (c.levelsSlot)
            dm->LoadUserDataLevelsFromCloud();
        else
            dm->LoadUserDataFromCloud();
        // Being connected is enough for the download to count as running; an open or read that
        // fails shows only after some frames.
        EXPECT_EQ(c.levelsSlot ? dm->CloudStatus_UserDataLevels : dm->CloudStatus_UserData, CLOUD_STATUS::PROCESS_READ);
        Frames(3);
        EXPECT_EQ(c.levelsSlot ? dm->CloudStatus_UserDataLevels : dm->CloudStatus_UserData, CLOUD_STATUS::ERROR);
        // Comparing the written entries covers all fields that belong to the document.
        EXPECT_EQ(UserDataDocument::ToEntries(dm->UserData), UserDataDocument::ToEntries(localPlayer));
        EXPECT_TRUE(dm->Dictionary_LevelData == localLevels);
        EXPECT_EQ(store.GetString("UserData.xml"), storedPlayer);
        EXPECT_EQ(store.GetString("UserDataLevels.xml"), storedLevels);
        EXPECT_FALSE(dm->ModifyUserData);
        EXPECT_FALSE(dm->ModifyUserDataLevels);
        // A failed download leaves no marker, so a later sign-in tries again.
        EXPECT_FALSE(store.HasKey(PlayerMarker));
        EXPECT_FALSE(store.HasKey(LevelsMarker));
    }
}

TEST_F(CloudCopyTest, APlayerDocumentLackingAnyOneFieldIsRefused) {
    StartSignedInWithEmptyCloud();
    const std::string player = PlayerDocumentWithCoins(4242);
    const UserDataList local = dm->UserData;
    // The entries of a default player supply the list of keys, so a field added to the document is
    // covered here without a change.
    for (const auto& [key, value] : UserDataDocument::ToEntries(UserDataList{})) {
        SCOPED_TRACE(key);
        TextMap entries = DictionaryDocument::Read<std::string, std::string>(player);
        entries.Remove(key);
        games->Put("UserData.xml", DictionaryDocument::Write(entries));
        dm->LoadUserDataFromCloud();
        Frames(3);
        EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::ERROR);
        // The downloaded balance of 4242 would show if any part of the incomplete document had
        // been applied before the refusal.
        EXPECT_EQ(dm->UserData.Coins, local.Coins);
    }
    // The whole document is taken.
    games->Put("UserData.xml", player);
    dm->LoadUserDataFromCloud();
    Frames(3);
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::SUCCESS_READ);
    EXPECT_EQ(dm->UserData.Coins, 4242);
}

TEST_F(CloudCopyTest, ADownloadWhileNotConnectedIsAnError) {
    MakeHub();
    games->signInAnswer = std::nullopt;
    StartDataManager();
    dm->LoadUserDataFromCloud();
    dm->LoadUserDataLevelsFromCloud();
    // The error is set within the call: no frame is stepped, and the cloud is not opened.
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::ERROR);
    EXPECT_EQ(dm->CloudStatus_UserDataLevels, CLOUD_STATUS::ERROR);
    EXPECT_TRUE(games->opened.empty());
}

TEST_F(CloudCopyTest, AnUploadFromOneDeviceIsRestoredOnAnother) {
    TempDir profile;
    ServicesConfig config;
    // Both hubs are built from this one configuration, and the shared folder is what carries the
    // uploaded documents from the first device to the second.
    config.profileFolder = profile.Path();
    {
        // Built directly instead of through MakeHub, so the documents take the hub's own way to
        // the folder and back rather than through the scripted games client.
        hub = std::make_unique<Services>(config);
        Services::SetCurrent(hub.get());
        StartDataManager();
        Frames(4);
        ASSERT_TRUE(dm->isConnected());
        dm->UserData.Coins = 3100;
        dm->ModifyUserData = true;
        dm->SaveUserData(true);
        dm->ModifyUserDataLevels = true;
        dm->SaveUserDataLevels(true);
        Frames(4);
        EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::SUCCESS_SAVE);
        EXPECT_EQ(dm->CloudStatus_UserDataLevels, CLOUD_STATUS::SUCCESS_SAVE);
        // The manager goes first and the world is stepped, so that it is gone before the hub it
        // works with. The current pointer is cleared before the hub is destroyed, so it does not
        // dangle.
        GameObject::Destroy(dm->gameObject());
        world.Step(0.25);
        Services::SetCurrent(nullptr);
        hub.reset();
    }
    // A second device: its own empty store, the same games account.
    SettingsStore::ScopedCurrent secondDevice;
    hub = std::make_unique<Services>(config);
    Services::SetCurrent(hub.get());
    StartDataManager();
    Frames(4);
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::SUCCESS_READ);
    EXPECT_EQ(dm->CloudStatus_UserDataLevels, CLOUD_STATUS::SUCCESS_READ);
    EXPECT_EQ(dm->UserData.Coins, 3100);
    // Read through Current() because the markers in question are those of the second device's
    // store.
    EXPECT_EQ(SettingsStore::Current().GetInt(PlayerMarker), 1);
    EXPECT_EQ(SettingsStore::Current().GetInt(LevelsMarker), 1);
}

TEST_F(CloudCopyTest, ScoresAndScreensNeedAConnectionAndAnId) {
    MakeHub();
    games->signInAnswer = std::nullopt;
    StartDataManager();
    dm->DM_SubmitScore("board", 10);
    dm->DM_ShowLeaderboard("board");
    dm->DM_ShowLeaderboard();
    dm->DM_ShowAchievements();
    EXPECT_TRUE(games->scores.empty());
    EXPECT_TRUE(games->screens.empty());

    // The signed-in state alone opens these calls; no sign-in or download has to run first.
    games->signedIn = true;
    // An empty board id is dropped quietly, for scores and for the screen alike.
    dm->DM_SubmitScore("", 10);
    dm->DM_ShowLeaderboard("");
    // The largest 32-bit value has to arrive unchanged in the 64-bit score.
    dm->DM_SubmitScore("board", 2147483647);
    dm->DM_ShowLeaderboard("board");
    // Without an argument the list of all boards is shown, unlike the call with an empty id, which
    // shows nothing.
    dm->DM_ShowLeaderboard();
    dm->DM_ShowAchievements();
    ASSERT_EQ(games->scores.size(), 1u);
    EXPECT_EQ(games->scores[0], (std::pair<std::string, std::int64_t>("board", 2147483647)));
    EXPECT_EQ(games->screens, (std::vector<std::string>{"leaderboard board", "leaderboards", "achievements"}));
}
