// The data manager's start-up in its order: the culture, the screen, the id tables, sign-in, the
// ad slots, the volumes and the frame rate; the id poll; the frame-rate meter; the state dump.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ServicesTestHub.h"
#include "core/CoreTemplates.h"
#include "core/DataManager.h"
#include "core/RemoteConfigApp.h"
#include "core/UserDataDocument.h"
#include "engine/Application.h"
#include "engine/Screen.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"

namespace {

// A push client whose player id the test gives, and that remembers what it was told.
class ScriptedPush : public IPushNotifications {
public:
    // What PlayerId answers. An empty text means that no id is known yet, and a test may fill it
    // in between two rounds of the poll.
    std::string playerId;
    std::string appId;
    std::vector<std::string> externalIds;
    // The poll asks once a round, so this count is also the number of rounds.
    int playerIdAsked = 0;
    int prompts = 0;

    // The opened handler is dropped, so no test here receives a notification through it.
    void Start(const std::string& id, OpenedHandler) override { appId = id; }
    // The callback is not called: the prompt is counted but stays unanswered.
    void PromptForPermission(std::function<void(bool)>) override { ++prompts; }
    std::string PlayerId() const override {
        // The interface makes PlayerId const, so the count goes through a cast. That is valid
        // because the object itself is created non-const.
        ++const_cast<ScriptedPush*>(this)->playerIdAsked;
        return playerId;
    }
    void SetExternalUserId(const std::string& id) override { externalIds.push_back(id); }
    void OpenNotificationFile(const std::filesystem::path&) override {}
    void Update() override {}
};

// An analytics client whose device id the test gives.
class IdAnalytics : public RecordingAnalytics {
public:
    std::string deviceId;
    std::string apiKey;
    std::vector<std::string> userIds;
    void Initialize(const std::string& key) override { apiKey = key; }
    std::string DeviceId() const override { return deviceId; }
    void SetUserId(const std::string& id) override { userIds.push_back(id); }
};

// The expected step names in order. Sign-in, at index 8, comes after the player records because
// the option that decides on it is stored there, and the first-start properties follow after
// "started".
const std::vector<std::string> kStepsWithSignIn = {
    "culture",      "screen",     "ads client", "tables",  "time scale", "achievement tables", "games service",
    "player records", "sign-in", "ad slots",   "volumes", "frame rate", "started",            "first-start properties"};

// Puts scripted clients and an audio device of its own under the data manager. A test first fills
// the settings store, then calls MakeScriptedHub, and starts the data manager last, since start-up
// reads both the store and the clients.
struct StartupTest : ServicesTestHub {
    // This pointer and the next belong to the hub's clients, so they are valid until
    // MakeScriptedHub builds another hub.
    ScriptedPush* push = nullptr;
    IdAnalytics* ids = nullptr;
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(false);
    // Read while the members are initialised, before the constructor body installs the test's own
    // device.
    AudioDevice* previousDevice = AudioDevice::Main();

    StartupTest() { AudioDevice::SetMain(device.get()); }
    // The body runs before the members are destroyed, so the earlier device is back in place while
    // this one still exists.
    ~StartupTest() override { AudioDevice::SetMain(previousDevice); }

    void MakeScriptedHub(std::string systemLanguage = "English", std::string deviceId = "device-a",
                         std::string playerId = "player-b") {
        ServicesConfig config;
        DeviceFacts facts;
        facts.systemLanguage = std::move(systemLanguage);
        config.deviceFacts = facts;
        Services::Replacements replacements;
        auto g = std::make_unique<ScriptedGames>();
        auto a = std::make_unique<IdAnalytics>();
        auto e = std::make_unique<RecordingAnalytics>();
        auto p = std::make_unique<ScriptedPush>();
        // The raw pointers are taken before the moves below, which leave the local owners null.
        games = g.get();
        ids = a.get();
        // The same object as ids, seen through its base type: calls recorded by the base and the
        // ids added here belong to one client.
        analytics = a.get();
        engineAnalytics = e.get();
        push = p.get();
        // The ids are set before the hub exists, so a data manager that polls on creation finds
        // them in its first round.
        ids->deviceId = std::move(deviceId);
        push->playerId = std::move(playerId);
        replacements.gamesService = std::move(g);
        replacements.analytics = std::move(a);
        replacements.engineAnalytics = std::move(e);
        replacements.push = std::move(p);
        hub = std::make_unique<Services>(std::move(config), std::move(replacements));
        Services::SetCurrent(hub.get());
    }

    // A stored player document with these options.
    void StorePlayer(bool gamesService, bool sixtyFps) {
        // Writes the two options as a stored document, into whichever store is current, so a
        // scoped store has to be opened before the call.
        UserDataList data;
        data.GamesService = gamesService;
        data.Enable60FPS = sixtyFps;
        std::string text = DictionaryDocument::Write(UserDataDocument::ToEntries(data));
        SettingsStore& current = SettingsStore::Current();
        // The hash is made from the very text stored below it, so the two entries match. A change
        // to the text needs a new hash.
        current.SetString(std::string("UserData.xml") + EngineDefine::HASH_PREFIX, DataManager::GenerateHashString(text));
        current.SetString("UserData.xml", text);
    }
};

}  // namespace

TEST_F(StartupTest, AnEmptyProfileRunsEveryStepInOrderToStarted) {
    MakeScriptedHub("German");
    StartDataManager();
    // On failure the last logged error is printed, and the later checks, which need a finished
    // start-up, are skipped.
    ASSERT_EQ(dm->status(), ManagerStatus::Started) << Log::LastError();
    EXPECT_EQ(dm->StartupSteps(), kStepsWithSignIn);
    EXPECT_EQ(DataManager::dataManager, dm);

    EXPECT_EQ(dm->CurrentCultureName, "de-DE");
    EXPECT_EQ(store.GetString("CurrentCultureName"), "de-DE");
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
    AutoRotationPermissions rotation = hub->Device().AutoRotation();
    EXPECT_TRUE(rotation.landscapeLeft && rotation.landscapeRight);
    EXPECT_FALSE(rotation.portrait || rotation.portraitUpsideDown);

    EXPECT_EQ(dm->Dictionary_Achivements.size(), 126u);
    EXPECT_EQ(dm->Dictionary_LeaderBoard.size(), 101u);
    EXPECT_EQ(dm->Dictionary_isAchivementsOpen.size(), 126u);
    EXPECT_EQ(games->signIns, 1) << "the first-start option signs in";
    EXPECT_EQ(dm->CloudStatus_UserData, CLOUD_STATUS::CONNECT);
    EXPECT_EQ(DataManager::Dictionary_ShowAds.size(), 3u);
    EXPECT_TRUE(store.HasKey(EngineDefine::SHOW_ADS));
    float music = 0, sound = 0;
    ASSERT_TRUE(device->mixer().GetFloat("musicVolume", music));
    ASSERT_TRUE(device->mixer().GetFloat("soundVolume", sound));
    // Compared with the player record's own volume, so the check holds whatever the default
    // volumes are.
    EXPECT_NEAR(music, DataManager::VolumeToDecibels(dm->UserData.MusicVolume), 1e-4);
    EXPECT_NEAR(sound, DataManager::VolumeToDecibels(dm->UserData.SoundVolume), 1e-4);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_TRUE(dm->gameObject()->IsKeptAcrossLoads());
    // The first-start properties were built; their switch is off by default, so nothing is marked.
    EXPECT_FALSE(store.HasKey(EngineDefine::SET_USER_PROPERTIES_FIRST_START));
    EXPECT_TRUE(analytics->userPropertySets.empty());
}

TEST_F(StartupTest, TheGamesServiceOptionAndTheFrameRateFollowThePlayerRecord) {
    struct Case {
        bool gamesService, sixtyFps;
        const char* step;
        int signIns;
        CLOUD_STATUS cloud;
        int frameRate;
    };
    // The third case separates the two options: sign-in happens while the frame rate stays at 30.
    for (const Case& c : {Case{true, true, "sign-in", 1, CLOUD_STATUS::CONNECT, 60},
                          Case{false, false, "no sign-in", 0, CLOUD_STATUS::UNKNOWN, 30},
                          Case{true, false, "sign-in", 1, CLOUD_STATUS::CONNECT, 30}}) {
        SCOPED_TRACE(c.step + std::string(c.sixtyFps ? " at 60" : " at 30"));
        // A store for each case, so the record written for one is not read by the next.
        SettingsStore::ScopedCurrent own;
        StorePlayer(c.gamesService, c.sixtyFps);
        MakeScriptedHub();
        StartDataManager();
        ASSERT_EQ(dm->status(), ManagerStatus::Started);
        // The place of the sign-in step. With the option off it is still filled, by "no sign-in",
        // and the cloud states below stay UNKNOWN.
        EXPECT_EQ(dm->StartupSteps().at(8), c.step);
        EXPECT_EQ(games->signIns, c.signIns);
        EXPECT_EQ(dm->CloudStatus_UserData, c.cloud);
        EXPECT_EQ(dm->CloudStatus_UserDataLevels, c.cloud);
        EXPECT_EQ(Application::targetFrameRate(), c.frameRate);
        // The data manager is destroyed and a frame is stepped, so the next case starts without
        // it.
        GameObject::Destroy(dm->gameObject());
        world.Step(0.25);
    }
}

TEST_F(StartupTest, TheCultureIsChosenOnceFromTheDeviceLanguageAndThenReadBack) {
    struct Case {
        const char* stored;  // null: none stored
        const char* language;
        const char* expected;
    };
    // A usable stored culture wins over the device language: "de-DE" stays on a Russian device. A
    // stored text that is no culture name is ignored, and the language decides again. Languages
    // without an entry of their own fall back to en-US, while English itself gives en-EN.
    for (const Case& c : {Case{nullptr, "German", "de-DE"}, Case{nullptr, "English", "en-EN"},
                          Case{nullptr, "Russian", "ru-RU"}, Case{nullptr, "ChineseSimplified", "en-US"},
                          Case{nullptr, "Unknown", "en-US"}, Case{"de-DE", "Russian", "de-DE"},
                          Case{"not a culture", "German", "de-DE"}, Case{"", "Russian", "ru-RU"}}) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + " / " + c.language);
        SettingsStore::ScopedCurrent own;
        // With null the key is not written at all, as in a new profile.
        if (c.stored) SettingsStore::Current().SetString("CurrentCultureName", c.stored);
        MakeScriptedHub(c.language);
        DataManager manager;
        manager.InitCurrentCultureName();
        EXPECT_EQ(manager.CurrentCultureName, c.expected);
        // The choice is written back, so a bad stored value is replaced and the next start reads a
        // good one.
        EXPECT_EQ(SettingsStore::Current().GetString("CurrentCultureName"), c.expected);
    }
}

TEST_F(StartupTest, TheIdTablesHoldEveryNameInTheirOrder) {
    const std::vector<std::string>& achievements = DataManager::AchivementNames();
    ASSERT_EQ(achievements.size(), 126u);
    EXPECT_EQ(achievements[0], "100_EnemiesDefeated");
    EXPECT_EQ(achievements[5], "7500_EnemiesDefeated");
    EXPECT_EQ(achievements[6], "10000_EnemiesDefeated");
    EXPECT_EQ(achievements[23], "95000_EnemiesDefeated");
    EXPECT_EQ(achievements[25], "200000_EnemiesDefeated");
    // The 26 enemy counts fill indexes 0 to 25, so the level names begin here. The first medium
    // entry is 25 places further on, at 51.
    EXPECT_EQ(achievements[26], "Level 01 easy");
    EXPECT_EQ(achievements[27], "Level 08 easy");
    EXPECT_EQ(achievements[32], "Level 71 a easy");
    EXPECT_EQ(achievements[51], "Level 01 medium");
    EXPECT_EQ(achievements[125], "Level 54 nightmare");

    const std::vector<std::string>& boards = DataManager::LeaderBoardNames();
    ASSERT_EQ(boards.size(), 101u);
    EXPECT_EQ(boards[0], "All");
    // The boards are "All" followed by the 100 level names of the achievements, in the same order:
    // 126 - 26 + 1 = 101.
    EXPECT_EQ(std::vector<std::string>(boards.begin() + 1, boards.end()),
              std::vector<std::string>(achievements.begin() + 26, achievements.end()));

    DataManager manager;
    manager.FillAchivementsAndLeaderBoards();
    // The set drops duplicates, so the 227 expected below also proves that an achievement and a
    // board with the same name have different ids.
    std::set<std::string> distinct;
    for (const auto& [name, id] : manager.Dictionary_Achivements) {
        EXPECT_FALSE(id.empty()) << name;
        EXPECT_EQ(id.find(' '), std::string::npos) << id;
        distinct.insert(id);
    }
    for (const auto& [name, id] : manager.Dictionary_LeaderBoard) distinct.insert(id);
    EXPECT_EQ(distinct.size(), 126u + 101u) << "every id is its own";
    // The dictionary keeps the order of insertion. Sorted by text, "10000_EnemiesDefeated" would
    // come first, because "0" sorts before "_".
    EXPECT_EQ(manager.Dictionary_Achivements.begin()->first, "100_EnemiesDefeated");
}

TEST_F(StartupTest, AnUnlockedAchievementIsOneStoredUnderItsId) {
    MakeScriptedHub();
    // The flag is stored under the prefix and the id, not the name, and has to be there before
    // start-up fills the table of open achievements.
    store.SetInt(EngineDefine::ACHIVEMENTS_PREFIX + DataManager::AchivementId("Level 08 easy"), 1);
    store.SetInt(EngineDefine::ACHIVEMENTS_PREFIX + DataManager::AchivementId("500_EnemiesDefeated"), 2);
    StartDataManager();
    EXPECT_TRUE(dm->Dictionary_isAchivementsOpen.at("Level 08 easy"));
    EXPECT_FALSE(dm->Dictionary_isAchivementsOpen.at("500_EnemiesDefeated")) << "2 is not unlocked";
    EXPECT_FALSE(dm->Dictionary_isAchivementsOpen.at("Level 01 easy"));
}

TEST_F(StartupTest, TheClientsStartWhenTheDataManagerIsCreated) {
    // Registered before the data manager exists, because creating it also creates the remote
    // settings object from its template.
    RegisterCoreTemplates();
    MakeScriptedHub();
    StartDataManager();
    EXPECT_EQ(ids->apiKey, DataManager::ANALYTICS_API_KEY);
    EXPECT_EQ(push->appId, DataManager::PUSH_APP_ID);
    EXPECT_EQ(push->prompts, 1);
    GameObject* remote = GameObject::FindWithTag(DataManager::REMOTE_CONFIG_TEMPLATE);
    ASSERT_NE(remote, nullptr) << "the remote settings are made when none exist";
    EXPECT_NE(remote->GetComponent<RemoteConfigApp>(), nullptr);
    EXPECT_TRUE(remote->IsKeptAcrossLoads());

    // A second data manager (a scene entered again) finds them and makes no other.
    GameObject::Create("Second")->AddComponent<DataManager>()->SetEnabled(false);
    // A frame passes before the count, so an object made with a delay would be seen too.
    world.Step(0.25);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag(DataManager::REMOTE_CONFIG_TEMPLATE).size(), 1u);
}

TEST_F(StartupTest, TheIdPollEndsAtOnceWithBothIdsAndGivesEachToTheOtherClient) {
    // This switch lets the player id go to the analytics client. It is set first because the poll
    // starts with the data manager's creation.
    RemoteConfigApp::AnalitycsConfig.up_setUserId = true;
    MakeScriptedHub("English", "device-a", "player-b");
    StartDataManager();
    EXPECT_EQ(DataManager::AnalyticsID, "device-a");
    EXPECT_EQ(DataManager::PushPlayerID, "player-b");
    // The ids cross over: the analytics device id becomes the push client's external id, and the
    // push player id becomes the analytics user id.
    EXPECT_EQ(push->externalIds, std::vector<std::string>{"device-a"});
    EXPECT_EQ(ids->userIds, std::vector<std::string>{"player-b"});
    EXPECT_EQ(push->playerIdAsked, 1);
    EXPECT_EQ(dm->numberOfAttemptsGetID, 100) << "one round, no wait";
    Frames(8);
    EXPECT_EQ(push->playerIdAsked, 1);
}

TEST_F(StartupTest, TheIdPollGivesUpAfterTheRemoteAttemptCountPlusOneRounds) {
    struct Case {
        int attempts;
        bool userIdSwitch;
        const char* pushIdLater;  // given after the first rounds; null: never
        int rounds;
    };
    // Without a push id the rounds are the attempts plus one: 3 gives 4, 0 still gives 1, and 100
    // gives 101. In the last case the id appears after the third question, so the fourth round
    // finds it and the poll ends long before its limit.
    for (const Case& c : {Case{3, false, nullptr, 4}, Case{0, false, nullptr, 1}, Case{100, true, nullptr, 101},
                          Case{100, false, "late", 4}}) {
        SCOPED_TRACE(c.attempts);
        RemoteConfigApp::number_of_attempts_get_id = c.attempts;
        RemoteConfigApp::AnalitycsConfig.up_setUserId = c.userIdSwitch;
        // Both ids are static and would carry over from the case before, so the poll would not
        // start from nothing.
        DataManager::AnalyticsID.clear();
        DataManager::PushPlayerID.clear();
        MakeScriptedHub("English", "device-a", "");
        GameObject* object = GameObject::Create("Poller");
        DataManager* poller = object->AddComponent<DataManager>();
        poller->SetEnabled(false);  // the poll alone, without start-up
        // The first round runs while the component is being added, before a frame is stepped.
        EXPECT_EQ(push->playerIdAsked, 1);
        // 750 frames of 0.1 s are 75 s, which has to cover the 100 waits of the longest case.
        for (int frame = 0; frame < 30 * 25; ++frame) {
            if (c.pushIdLater && push->playerIdAsked == 3) push->playerId = c.pushIdLater;
            world.Step(0.1);
        }
        EXPECT_EQ(push->playerIdAsked, c.rounds);
        EXPECT_EQ(DataManager::AnalyticsID, "device-a");
        EXPECT_EQ(push->externalIds.size(), 1u) << "the analytics id is given once";
        EXPECT_EQ(DataManager::PushPlayerID, c.pushIdLater ? c.pushIdLater : "");
        // Empty in all four cases for one of two reasons: the case with the switch on gets no push
        // id, and the case that gets one has the switch off.
        EXPECT_TRUE(ids->userIds.empty()) << "no push id, or its switch is off";
        EXPECT_EQ(poller->RoutineCount(), 0u) << "the poll has ended";
        GameObject::Destroy(object);
        world.Step(0.1);
    }
}

TEST_F(StartupTest, TheFrameRateMeterSkipsPausedFrames) {
    DataManager* meter = GameObject::Create("Meter")->AddComponent<DataManager>();
    // Disabled, so start-up does not run and the meter is driven by the explicit Update calls
    // below.
    meter->SetEnabled(false);
    auto frames = [&](int count, double delta) {
        for (int i = 0; i < count; ++i) {
            // The step comes first because Update measures the frame that the step has just set.
            world.Step(delta);
            meter->Update();
        }
    };
    frames(26, 0.02);
    // 1 / 0.02 s = 50. The steps in a batch are equal, so the figure can be worked out by hand.
    EXPECT_EQ(meter->FPS, 50);
    EXPECT_EQ(meter->FPS_MIN, 50);
    EXPECT_EQ(meter->FPS_MAX, 50);

    // A pause: the frames have no game time and say nothing of the frame rate.
    Time::SetTimeScale(0);
    frames(100, 0.02);
    Time::SetTimeScale(1);
    frames(26, 0.02);
    EXPECT_EQ(meter->FPS, 50) << "no 0 ÷ 0 after the pause";
    EXPECT_EQ(meter->FPS_MIN, 50);

    // Slower frames lower the figure; the lowest and highest keep their extremes.
    frames(26, 0.04);
    EXPECT_EQ(meter->FPS, 25);
    // The minimum follows the figure down to 1 / 0.04 = 25, while the maximum keeps the earlier
    // 50.
    EXPECT_EQ(meter->FPS_MIN, 25);
    EXPECT_EQ(meter->FPS_MAX, 50);
    // At double speed each frame counts twice.
    Time::SetTimeScale(2);
    frames(26, 0.02);
    // At scale 2 a 0.02 s frame has 0.04 s of game time. Taken alone that would give 25, so the
    // time scale has to be counted in: 2 / 0.04 = 50.
    EXPECT_EQ(meter->FPS, 50);
    Time::SetTimeScale(1);
}

TEST_F(StartupTest, TheDumpShowsTheDataManagersState) {
    MakeScriptedHub("German");
    StartDataManager();
    // Changed after start-up, so the dump must read the present state and not a copy made at the
    // start.
    dm->UserData.Coins = 420;
    nlohmann::json fields = nlohmann::json::object();
    dm->DumpState(fields);
    EXPECT_EQ(fields["status"], "Started");
    EXPECT_EQ(fields["CurrentCultureName"], "de-DE");
    EXPECT_EQ(fields["startupSteps"].size(), kStepsWithSignIn.size());
    EXPECT_EQ(fields["tables"]["Achivements"], 126);
    EXPECT_EQ(fields["tables"]["LeaderBoard"], 101);
    EXPECT_EQ(fields["tables"]["TowerData"], dm->Dictionary_TowerData.size());
    EXPECT_GT(fields["tables"]["Price"].get<int>(), 0);
    EXPECT_EQ(fields["tables"]["ShowAds"], 3);
    EXPECT_EQ(fields["coins"], 420);
    // The dump holds the cloud status as a number, so a reader of the dump depends on the order of
    // the enum.
    EXPECT_EQ(fields["CloudStatus_UserData"], static_cast<int>(CLOUD_STATUS::CONNECT));
    EXPECT_EQ(fields["targetFrameRate"], 60);
    EXPECT_TRUE(fields.contains("FPS") && fields.contains("FPS_MIN") && fields.contains("FPS_MAX"));
    EXPECT_EQ(fields["AnalyticsID"], "device-a");

    // In the world's dump the fields sit on the data manager's object.
    nlohmann::json world_state = world.DumpState();
    bool found = false;
    // The object is searched by name, since its place in the list is not fixed by this test. The
    // status must sit under "fields", where the world puts what DumpState wrote.
    for (const auto& object : world_state["objects"])
        if (object["name"] == "DataManager") found = object["fields"]["status"] == "Started";
    EXPECT_TRUE(found);
}
