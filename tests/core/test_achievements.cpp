/*
 * Checks what unlocking an achievement does: a report to the games service, then, once the service
 * has accepted it, an event to two analytics clients and a flag in the settings store. The fixture
 * starts a signed-in data manager on the scripted hub, and InLevel gives it a running level to
 * describe in the event. A test stores its counters and sets its switches first, calls
 * DM_UnlockAchivements, and then hub->Update(), which delivers the queued answer; before that
 * there is no event to look at. The last test covers reading the flags back at start-up.
 */
#include <string>
#include <vector>

#include "core/ServicesTestHub.h"
#include "engine/Time.h"
#include "core/ILevelState.h"

namespace {

// A running level as the core reads it.
class FakeLevel : public Component, public ILevelState {
public:
    ManagerStatus status() const override { return ManagerStatus::Started; }
    void Startup() override {}
    bool IsOver() const override { return false; }
    bool IsGameWork() const override { return true; }
    const std::string& LevelName() const override { return name; }
    int Money() const override { return money; }
    int Wave() const override { return wave; }
    int WaveCount() const override { return waveCount; }
    float StartRealTime() const override { return startTime; }
    void StartGameTime() override {}

    std::string name;
    int money = 0;
    int wave = 0;
    int waveCount = 0;
    // On the scale of Time::realtimeSinceStartup(); the event's Duration is the time passed since
    // then.
    float startTime = 0;
};

struct AchievementsTest : ServicesTestHub {
    void SetUp() override {
        MakeHub();
        // Set before the data manager starts, because its start-up may ask for a sign-in. With no
        // answer queued, none can arrive during a test's first hub->Update(); the player is signed
        // in by hand below.
        games->signInAnswer = std::nullopt;
        StartDataManager();
        games->signedIn = true;
        ASSERT_TRUE(dm->isConnected());
        // Both switches are on so that each client gets the event. ResetStatics puts the remote
        // settings back around every test, so nothing set here leaks into the next.
        RemoteConfigApp::AnalitycsConfig.le_AchievementUnlocked = true;
        RemoteConfigApp::AnalitycsConfig.le_engine_AchievementUnlocked = true;
        RemoteConfigApp::AnalitycsConfig.remote_config_version = "rc-7";
    }

    // A level running for `seconds` of real time: the second level of the progress, wave 3,
    // 450 money.
    void InLevel(double seconds) {
        // The level is made once per test. Later calls only move its start time, so a wave or
        // money value that a test has changed stays changed.
        if (!level) {
            GameObject* object = GameObject::Create("EngineLevel");
            level = object->AddComponent<FakeLevel>();
            // This level counts as number 2 in the counter keys and in the event: the number is
            // its place in the progress, not the digits in its name.
            level->name = "Level 08";
            level->wave = 3;
            level->money = 450;
        }
        level->startTime = static_cast<float>(Time::realtimeSinceStartup() - seconds);
        // Done on every call, as a test may have reset levelState to stand outside a level.
        Managers::levelState = level;
    }

    FakeLevel* level = nullptr;

    // The settings key of an achievement's flag: 1 there means this device has already recorded
    // the unlock.
    std::string Flag(const std::string& id) const { return EngineDefine::ACHIVEMENTS_PREFIX + id; }
};

}  // namespace

// With ten waves, a counter of 4 reads "WaveStart 4 Level 2" and gives 2. After a victory the
// counter is 11, which has no key of its own, so the last wave's "WaveStart 10 Level 2" is read
// and gives 7.
TEST_F(AchievementsTest, AtAVictoryTheWaveAttemptsAreThoseOfTheLastWavePlayed) {
    struct Case {
        int currentWave;
        int expected;
    };
    // Ten waves: playing wave 4; won, the counter past the last wave.
    for (Case c : {Case{4, 2}, Case{11, 7}}) {
        SCOPED_TRACE(c.currentWave);
        analytics->events.clear();
        // A flag already set would hold back the event, so each case starts without one.
        store.DeleteKey(Flag("ach_" + std::to_string(c.currentWave)));
        store.SetInt("WaveStart 4 Level 2", 2);
        store.SetInt("WaveStart 10 Level 2", 7);
        // Must come before the two lines below, since the first call creates the level they
        // change.
        InLevel(1);
        level->waveCount = 10;
        level->wave = c.currentWave;
        dm->DM_UnlockAchivements("ach_" + std::to_string(c.currentWave));
        hub->Update();
        ASSERT_EQ(analytics->events.size(), 1u);
        EXPECT_EQ(analytics->events[0].properties["Attempts WaveStart"], c.expected);
    }
}

TEST_F(AchievementsTest, AnUnlockSendsItsPropertiesInOrderAndSetsTheFlag) {
    dm->UserData.SelectedDifficulty = "hard";
    dm->UserData.Coins = 640;
    // The five counters have different values, so a property filled from the wrong key shows up.
    store.SetInt("WaveStart 3 Level 2", 5);
    store.SetInt("StartGame Level 2", 6);
    store.SetInt("GameOver Level 2", 2);
    store.SetInt("Restart Level 2", 4);
    store.SetInt("GameVictory Level 2", 1);
    InLevel(2.5);
    // Called without a percentage, which reports the full 100.
    dm->DM_UnlockAchivements("ach_level_08_hard");
    ASSERT_EQ(games->reports.size(), 1u);
    EXPECT_EQ(games->reports[0], (std::pair<std::string, double>("ach_level_08_hard", 100.0)));
    EXPECT_TRUE(analytics->events.empty()) << "the event waits for the service's answer";
    hub->Update();

    ASSERT_EQ(analytics->events.size(), 1u);
    const RecordingAnalytics::Event& event = analytics->events[0];
    EXPECT_EQ(event.name, "AchievementUnlocked");
    // The properties are an ordered JSON object, so the keys come back in the order they were
    // added. The last key is itself built from the level number and the difficulty.
    EXPECT_EQ(KeysOf(event.properties),
              (std::vector<std::string>{"Level number", "Difficulty", "AchivementsId", "Total money", "Total coins",
                                        "Attempts WaveStart", "Attempts_LevelStart", "Attempts_LevelFail",
                                        "Attempts_RestartLevel", "Attempts_LevelQuit", "Attempts_LevelExit",
                                        "Attempts_LevelComplete", "remote_config_version", "Version", "Duration",
                                        "AchivementsId - Level 2 (hard)"}));
    const AnalyticsProperties& p = event.properties;
    EXPECT_EQ(p["Level number"], 2);
    EXPECT_EQ(p["Difficulty"], "hard");
    EXPECT_EQ(p["AchivementsId"], "ach_level_08_hard");
    EXPECT_EQ(p["Total money"], 450);
    EXPECT_EQ(p["Total coins"], 640);
    EXPECT_EQ(p["Attempts WaveStart"], 5);
    EXPECT_EQ(p["Attempts_LevelStart"], 6);
    EXPECT_EQ(p["Attempts_LevelFail"], 2);
    EXPECT_EQ(p["Attempts_RestartLevel"], 4);
    // The same 4 as Attempts_RestartLevel: the stored "Restart Level 2" count appears in both
    // properties.
    EXPECT_EQ(p["Attempts_LevelQuit"], 4);
    // No exit counter was stored, and the property is still sent, as 0.
    EXPECT_EQ(p["Attempts_LevelExit"], 0);
    EXPECT_EQ(p["Attempts_LevelComplete"], 1);
    EXPECT_EQ(p["remote_config_version"], "rc-7");
    EXPECT_EQ(p["Version"], hub->Device().Facts().applicationVersion);
    EXPECT_FALSE(p["Version"].get<std::string>().empty());
    // 2.5 s rounds to the even 2.
    EXPECT_TRUE(p["Duration"].is_number_float());
    EXPECT_EQ(p["Duration"].get<double>(), 2.0);
    EXPECT_EQ(p["AchivementsId - Level 2 (hard)"], "ach_level_08_hard");

    ASSERT_EQ(engineAnalytics->events.size(), 1u);
    EXPECT_EQ(engineAnalytics->events[0].properties, p);
    EXPECT_EQ(store.GetInt(Flag("ach_level_08_hard")), 1);
    // Nothing is left pending, so the unlock also saved its flag.
    EXPECT_EQ(store.PendingCount(), 0u);
}

TEST_F(AchievementsTest, DurationRoundsHalvesToEven) {
    struct Case {
        double seconds;
        double expected;
    };
    int n = 0;
    // 2.5 gives 2 where rounding halves up would give 3, while 3.5 gives 4 either way; 0.25 and
    // 7.75 simply go to the nearest whole number.
    for (const Case& c : {Case{3.5, 4}, Case{2.5, 2}, Case{0.25, 0}, Case{7.75, 8}}) {
        SCOPED_TRACE(c.seconds);
        InLevel(c.seconds);
        // A new id each time, because the flag of an earlier one would suppress the event. The
        // events pile up, so the check reads the last.
        dm->DM_UnlockAchivements("ach_" + std::to_string(n++));
        hub->Update();
        ASSERT_FALSE(analytics->events.empty());
        EXPECT_EQ(analytics->events.back().properties["Duration"].get<double>(), c.expected);
    }
}

TEST_F(AchievementsTest, AnAchievementIsReportedAsUnlockedOncePerDevice) {
    InLevel(10);
    dm->DM_UnlockAchivements("ach_once");
    hub->Update();
    // The report goes out again whatever the flag says; the flag set by the first answer holds
    // back only the second event.
    dm->DM_UnlockAchivements("ach_once");
    hub->Update();
    EXPECT_EQ(games->reports.size(), 2u) << "the service still hears every report";
    EXPECT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(engineAnalytics->events.size(), 1u);
    EXPECT_EQ(store.GetInt(Flag("ach_once")), 1);
}

TEST_F(AchievementsTest, NothingIsReportedOrFlaggedWhenTheUnlockDoesNotHappen) {
    struct Case {
        const char* name;
        std::string id;
        float percent;
        bool connected;
        bool answer;
        bool inLevel;
        size_t reports;
    };
    // Each case breaks one condition. An empty id or a missing connection stops the unlock before
    // the service is asked, hence 0 reports; the other three are reported once, but their answer
    // leads to no event and no flag.
    const std::vector<Case> cases = {
        {"empty id", "", 100, true, true, true, 0},
        {"not connected", "ach_a", 100, false, true, true, 0},
        {"answer false", "ach_b", 100, true, false, true, 1},
        {"outside a level", "ach_c", 100, true, true, false, 1},
        {"progress short of full", "ach_d", 37.5f, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the reports are cleared between cases; the event lists must stay empty through all
        // of them.
        games->reports.clear();
        games->signedIn = c.connected;
        // Set before the unlock, as the scripted service takes its answer when the report is made,
        // not when it is delivered.
        games->reportAnswer = c.answer;
        if (c.inLevel)
            InLevel(1);
        else
            Managers::levelState.Reset();
        dm->DM_UnlockAchivements(c.id, c.percent);
        hub->Update();
        EXPECT_EQ(games->reports.size(), c.reports);
        EXPECT_TRUE(analytics->events.empty());
        EXPECT_TRUE(engineAnalytics->events.empty());
        // For the empty id this looks up the bare prefix, so a flag stored without an id would be
        // caught too.
        EXPECT_FALSE(store.HasKey(Flag(c.id)));
    }
}

// With both switches off no client hears of the unlock, yet the flag is set. As a set flag holds
// back the event, turning a switch on later does not send it for that achievement.
TEST_F(AchievementsTest, TheSwitchesGateEachServiceAndTheFlagIsSetAnyway) {
    struct Case {
        bool first;
        bool engine;
    };
    int n = 0;
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(n);
        analytics->events.clear();
        engineAnalytics->events.clear();
        RemoteConfigApp::AnalitycsConfig.le_AchievementUnlocked = c.first;
        RemoteConfigApp::AnalitycsConfig.le_engine_AchievementUnlocked = c.engine;
        InLevel(1);
        std::string id = "ach_switch_" + std::to_string(n++);
        dm->DM_UnlockAchivements(id);
        hub->Update();
        EXPECT_EQ(analytics->events.size(), c.first ? 1u : 0u);
        EXPECT_EQ(engineAnalytics->events.size(), c.engine ? 1u : 0u);
        EXPECT_EQ(store.GetInt(Flag(id)), 1);
    }
}

TEST_F(AchievementsTest, StartUpReadsTheUnlockedFlagsOfTheTable) {
    // A table of four in place of the one start-up filled.
    dm->Dictionary_Achivements.clear();
    dm->Dictionary_isAchivementsOpen.clear();
    // The table maps a name to the service's id. Flags are stored under the id, while the open
    // list is keyed by the name.
    dm->Dictionary_Achivements.Add("100_EnemiesDefeated", "ach_100");
    dm->Dictionary_Achivements.Add("Level 01 easy", "ach_l01e");
    dm->Dictionary_Achivements.Add("Level 08 easy", "ach_l08e");
    dm->Dictionary_Achivements.Add("Level 04 easy", "ach_l04e");
    // Only the integer 1 counts as unlocked: 2, the text "1" and a missing key, as for "ach_l08e",
    // all read as locked.
    store.SetInt(Flag("ach_100"), 1);
    store.SetInt(Flag("ach_l01e"), 2);
    store.SetString(Flag("ach_l04e"), "1");
    dm->LoadAchivementsOpen();
    // Copied to a vector so that the order is compared too: it is the order of adding, with Level
    // 08 before Level 04.
    std::vector<std::pair<std::string, bool>> open(dm->Dictionary_isAchivementsOpen.begin(),
                                                    dm->Dictionary_isAchivementsOpen.end());
    EXPECT_EQ(open, (std::vector<std::pair<std::string, bool>>{
                        {"100_EnemiesDefeated", true}, {"Level 01 easy", false}, {"Level 08 easy", false},
                        {"Level 04 easy", false}}));
    // The answer of a later unlock leaves the start-up picture as it was.
    InLevel(1);
    // The unlock writes only the stored flag; the dictionary keeps what LoadAchivementsOpen read,
    // so code that needs the current state must look at the store.
    dm->DM_UnlockAchivements("ach_l08e");
    hub->Update();
    EXPECT_EQ(store.GetInt(Flag("ach_l08e")), 1);
    EXPECT_FALSE(dm->Dictionary_isAchivementsOpen.at("Level 08 easy"));
}
