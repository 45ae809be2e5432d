/*
 * Tests the level's action log in both directions: what play writes into GameLogList and the
 * settings store, and what a stored log makes the level do again. LevelLogTest starts a data
 * manager with the log switched on, and its helpers step the level, continue it from a saved wave
 * and take a snapshot of its state. A replay test sets GameLogReplay and GameReplay and has the
 * log in the store before StartLevel, because the level has its lines loaded once it has started.
 * RecordReplays puts hooks in place of the shop, strike and tower commands, so a test can compare
 * what was asked with the step it was asked at.
 */
#include "engine/DateTime.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "level/LevelDeveloperPanel.h"
#include "tests/level/LevelSceneFixture.h"

namespace {

// What the player would see at one step of play.
struct StepState {
    // Snapshot fills these by position, so a field added or moved here has to be added or moved
    // there as well. The ten ints share one type, and a swapped pair would still compile.
    int money, health, healthSpent, alive, created, currentWave, nextWave, running, seconds, wavesStarted;
    float sumX, sumY;
    // Exact equality, floats included: a replay whose position sums differ in the last digit
    // counts as a different state.
    friend bool operator==(const StepState&, const StepState&) = default;
};

// gtest prints both states through this when a comparison fails. It stands in the same namespace
// as StepState so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const StepState& s) {
    return out << "money " << s.money << ", health " << s.health << ", spent " << s.healthSpent << ", alive "
               << s.alive << ", created " << s.created << ", wave " << s.currentWave << "/" << s.nextWave
               << ", running " << s.running << ", countdown " << s.seconds << ", started " << s.wavesStarted
               << ", positions " << s.sumX << ";" << s.sumY;
}

// Splits at the pair of carriage return and line feed; a lone line feed stays inside its line.
// Text after the last pair becomes a line of its own, but nothing is added when the text ends in a
// pair: "a\r\nb" gives "a" and "b", "a\r\n" gives just "a".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // Steps over both characters of the pair, so two pairs in a row yield an empty string
        // between them.
        start = end + 2;
    }
    return lines;
}

struct LevelLogTest : LevelSceneTest {
    DataManager* dm = nullptr;
    // What the replay hooks were asked to do: the command, its arguments and the step counter.
    std::vector<std::string> replayed;

    // What the test level's shop, strike and tower managers replay.
    TestManagerParts replays;

    void SetUp() override {
        LevelSceneTest::SetUp();
        // RecordReplays fills these parts after the level has started and the hooks still take
        // effect, so this has to stay a pointer to the fixture's own object, which outlives the
        // level's use of it within a test.
        managerParts = &replays;
        dm = StartDataManager();
        // The log opens with a "started" line written as the level starts, so a test that wants
        // the log off has to clear this before StartLevel.
        dm->UserData.GameLog = true;
    }
    void TearDown() override {
        // The override is global state and would otherwise reach into the tests that run after
        // this one.
        DateTime::SetNowOverride(std::nullopt);
        LevelSceneTest::TearDown();
    }

    // The indicator label of the log, which the store of a log needs shown.
    void ShowLogLabel() {
        GameObject* label = GameObject::Create("label_GameLog");
        // The test level comes without this label, and the "no label" case below depends on that,
        // so the label is added on request and not in LoadSaveLevel.
        level()->hud.label_GameLog = label->AddComponent<Text>();
    }

    // One step; with the log on, the last enemy's end pauses the level, and the player goes on.
    void Step() {
        Steps(1);
        // Without this a run with the log on would stand still once the map is cleared, and
        // RunUntilSaved would use up its limit waiting.
        if (level()->isPause) level()->ButtonClick_PAUSE();
    }

    // Searches the save history before each step, so a save that is already there returns true
    // without moving the level, and the caller sees the state of the very step that saved.
    bool RunUntilSaved(int wave, int limit) {
        for (int i = 0; i < limit; ++i) {
            for (const auto& r : level()->SaveGameHistory)
                if (r.wave == wave) return true;
            Step();
        }
        return false;
    }

    // Goes through the load button, then waits for the old level object to be destroyed before
    // starting the new one. A failed ASSERT leaves just this helper, not the test that called it.
    // The continued level is paused, so callers press pause once to set it going.
    void ContinueFrom(int wave) {
        level()->ButtonClick_GameLoadWave(wave);
        Ref<EngineLevel> before = level();
        // The handle turns null when the old level is destroyed, which ends the wait early; 200
        // steps are the limit for a load that never comes.
        for (int i = 0; i < 200 && before.Get(); ++i) Steps(1);
        ASSERT_FALSE(before.Get());
        ASSERT_TRUE(StartLevel());
    }

    // Condenses the level to a value that can be compared between two runs. The positions of the
    // live enemies go in as one sum for x and one for y, so a single enemy that is off its place
    // changes the result without the enemies having to be paired up.
    StepState Snapshot() const {
        EngineLevel* l = level();
        StepState s{l->GetMoney(), l->GetHealth(), l->HealthSpent, l->LifeUnitEnemyCount, l->CreatedUnitEnemyCount,
                    l->CurrentWave, l->NextWave, l->countOfRunningWaves, l->secondsRemainingToStartWave,
                    static_cast<int>(l->WaveStartHistory.size()), 0, 0};
        for (UnitEnemy* u : LiveEnemies()) {
            s.sumX += u->VirtualPosition.x;
            s.sumY += u->VirtualPosition.y;
        }
        return s;
    }

    // Replays that write down what they are asked, and try to log it as a player's action.
    void RecordReplays() {
        // The hooks keep this plain pointer, so they belong to the level that is current now.
        // After another scene load they have to be set again.
        EngineLevel* l = level();
        auto note = [this, l](const std::string& what) {
            // The suffix appears when isActionReplay is not set during the call. An expected entry
            // without it therefore also proves that the level marked the action as a replay.
            replayed.push_back(what + " @" + std::to_string(l->GamePlayCounter) + (l->isActionReplay ? "" : " (not replaying)"));
            // A real command would log itself at this point. The level has to drop the line while
            // replaying, or each replay would make the log longer; the tests check that the list
            // keeps its size.
            l->ToGameLog("replayed", what);
        };
        // Formats without regard to the current culture, so the expected strings read "1;2" or
        // "1.5;2" on any machine.
        auto point = [](Vec2 p) { return ToStringInvariant(p.x) + ";" + ToStringInvariant(p.y); };
        // These hooks copy note and point by value, because both are locals that are gone once
        // this function returns.
        replays.Build = [=](const std::string& kind, Vec2 p) { note("build " + kind + " " + point(p)); };
        replays.TowerCommand = [=](const std::string& command, const std::string& kind, Vec2 p, int slot) {
            note(command + " " + kind + " " + point(p) + " slot " + std::to_string(slot));
        };
        replays.AirStrike = [=](const std::string& kind, const std::vector<Vec2>& points) {
            std::string text = "airstrike " + kind;
            for (Vec2 p : points) text += " " + point(p);
            note(text);
        };
        replays.BuyWeapons = [=](const std::string& item) { note("buy weapons " + item); };
        replays.BuyCoins = [=](const std::string& item) { note("buy coins " + item); };
    }

    // A stored save of the test level "Save Level" at a wave, with its play counter.
    void StoreSave(int wave, int counter) {
        LevelSaveDocument save;
        save.level = "Save Level";
        save.difficulty = "medium";
        // A save is refused when either number is not a wave of the level, so both are set. The
        // health below has to be above 0 for the same reason.
        save.CurrentWave = save.NextWave = wave;
        save.money = 300;
        save.health = 15;
        save.GamePlayCounter = counter;
        dm->SavePrefs(dm->GetLevelSaveName("Save Level", wave), save.Write());
    }

    void LoadSaveLevel() {
        std::string waves;
        // Ten waves, so that the wave numbers used by the stored saves and logs here exist in the
        // level.
        for (int w = 1; w <= 10; ++w) waves += Wave(w, Group("Soldier_4", "line1", "ccount=\"0.1\""));
        LoadTestLevel("Save Level", {LongGroundRoad()}, WaveFile(waves));
    }
};

}  // namespace

// Plays a real scene until the save of wave 2, the moment at which the log of wave 1 is stored,
// and then reads that log back as raw text, as lines and as parsed entries.
TEST_F(LevelLogTest, TheStoredLogHoldsOneJsonEntryALineEachEndingInCarriageReturnAndLineFeed) {
    DateTime::SetNowOverride(DateTime(2026, 3, 5, 17, 7, 9));
    ASSERT_TRUE(world.LoadSceneNow("Level 04"));
    ASSERT_TRUE(StartLevel());
    ASSERT_TRUE(level()->hud.label_GameLog->gameObject()->activeInHierarchy()) << "the scene's own indicator";
    level()->ButtonClick_WAVE();
    ASSERT_TRUE(RunUntilSaved(2, 20000));

    // The log carries the number of the wave that has just been played, one below the wave whose
    // save triggered it.
    const std::string key = "Log Level 04 medium Wave 001.txt";
    ASSERT_TRUE(SettingsStore::Current().HasKey(key)) << "stored when the next wave is about to begin";
    EXPECT_TRUE(SettingsStore::Current().HasKey(key + ".hmeta")) << "with its digest";
    std::string text = dm->LoadPrefs(key, "");
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "the last line too";
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        EXPECT_EQ(text[i - 1], '\r') << "at " << i;
    std::vector<std::string> lines = Lines(text);
    // The stored text has to be the in-memory list joined line by line, with nothing left out or
    // reordered.
    EXPECT_EQ(lines, level()->GameLogList) << "every line of the level so far, in order";
    std::vector<GameLogBase> entries;
    for (const std::string& line : lines) {
        std::string error;
        std::optional<GameLogBase> entry = GameLogBase::FromJson(line, error);
        ASSERT_TRUE(entry) << line << ": " << error;
        entries.push_back(*entry);
    }
    ASSERT_GE(entries.size(), 3u);
    // The log uses a twelve-hour clock without a marker: 17:07:09 is written as 05:07:09.
    EXPECT_EQ(lines[0], R"({"C":0,"S":["started","05.03.2026 05:07:09;"],"I":[],"V":[],"F":[]})");
    EXPECT_EQ(lines[1], R"({"C":0,"S":["wave",""],"I":[],"V":[],"F":[]})") << "called before any step of play";
    int last = 0;
    for (size_t i = 2; i < entries.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(entries[i].S.at(0), "remove") << "an enemy got through and left the map empty";
        EXPECT_EQ(entries[i].V.size(), 1u);
        // Strictly rising from 0, so two removals may not share a step and the first cannot carry
        // the counter of the time before play.
        EXPECT_GT(entries[i].C, last);
        last = entries[i].C;
    }

    // A stored log is never written again, though the level logs on.
    level()->ToGameLog("wave", "");
    // The list now has one line more than the stored text, so a second write would show up as a
    // difference.
    level()->SaveGameLog("Level 04", 1);
    EXPECT_EQ(dm->LoadPrefs(key, ""), text);
}

TEST_F(LevelLogTest, NothingIsLoggedOrStoredWithTheLogOffAndNothingStoredWithoutItsLabel) {
    struct Case {
        const char* what;
        bool logOn;
        bool label;
        size_t lines;
    };
    // With the log on, the two expected lines are the "started" line and the wave call. They are
    // kept in memory even though the missing label stops them from being stored.
    for (Case c : {Case{"log off", false, true, 0}, Case{"no label", true, false, 2}}) {
        SCOPED_TRACE(c.what);
        SettingsStore::Current().DeleteAll();
        dm->UserData.GameLog = c.logOn;
        LoadSaveLevel();
        ASSERT_TRUE(StartLevel());
        if (c.label) ShowLogLabel();
        level()->ButtonClick_WAVE();
        Steps(1);
        EXPECT_EQ(level()->GameLogList.size(), c.lines);
        // Makes the level believe that wave 1 is over, so that AutoSave would store the log of
        // wave 1 if the switch and the label allowed it.
        level()->CurrentWave = 2;
        level()->AutoSave(false);
        EXPECT_FALSE(SettingsStore::Current().HasKey("Log Save Level medium Wave 001.txt"));
    }
    // A hidden label counts as missing.
    dm->UserData.GameLog = true;
    // Goes on with the level of the last case, whose log has lines and whose key is still absent.
    // What keeps the log out of the store now is the hidden label.
    ShowLogLabel();
    level()->hud.label_GameLog->gameObject()->SetActive(false);
    level()->SaveGameLog("Save Level", 1);
    EXPECT_FALSE(SettingsStore::Current().HasKey("Log Save Level medium Wave 001.txt"));
}

TEST_F(LevelLogTest, EachLoggingCallFillsOnlyItsOwnArrays) {
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    EngineLevel* l = level();
    // Drops the "started" line, so the list holds the six calls below and nothing else.
    l->GameLogList.clear();
    // Set by hand because no step of play has run; each line must carry this counter as its C.
    l->GamePlayCounter = 42;
    l->ToGameLog("wave", "");
    l->ToGameLog("sale", "Laser", Vec2{1.5f, 2});
    l->ToGameLog("set priority", "Laser", 3, Vec2{1.5f, 2});
    l->ToGameLog("airstrike", "Napalm", 0, Vec2{1, 1}, Vec2{4, 1});
    // The fractions used here, 0.25 and 1.5, are exact in binary, so the expected text does not
    // depend on how a rounded float is printed.
    l->ToGameLog("test", "x", 0.25f, Vec2{0, -1});
    l->ToGameLog("count", 7);
    EXPECT_EQ(l->GameLogList, (std::vector<std::string>{
                                  R"({"C":42,"S":["wave",""],"I":[],"V":[],"F":[]})",
                                  R"({"C":42,"S":["sale","Laser"],"I":[],"V":[{"x":1.5,"y":2.0}],"F":[]})",
                                  R"({"C":42,"S":["set priority","Laser"],"I":[3],"V":[{"x":1.5,"y":2.0}],"F":[]})",
                                  R"({"C":42,"S":["airstrike","Napalm"],"I":[0],"V":[{"x":1.0,"y":1.0},{"x":4.0,"y":1.0}],"F":[]})",
                                  R"({"C":42,"S":["test","x"],"I":[],"V":[{"x":0.0,"y":-1.0}],"F":[0.25]})",
                                  R"({"C":42,"S":["count"],"I":[7],"V":[],"F":[]})",
                              }));
    l->isActionReplay = true;
    l->ToGameLog("wave", "");
    l->isActionReplay = false;
    dm->UserData.GameLog = false;
    l->ToGameLog("wave", "");
    EXPECT_EQ(l->GameLogList.size(), 6u) << "nothing while replaying or with the log off";
}

// Three plays of one level: the first makes the save of wave 2, the second continues from it and
// is recorded, the third continues from the same save with the replay switches on. State is
// compared by play counter, not by loop index.
TEST_F(LevelLogTest, AStoredLogReplaysToTheSameStateAtTheSameSteps) {
    ASSERT_TRUE(world.LoadSceneNow("Level 04"));
    ASSERT_TRUE(StartLevel());
    level()->ButtonClick_WAVE();
    ASSERT_TRUE(RunUntilSaved(2, 20000));

    // The recorded play: continued at wave 2, which the player calls early in its countdown.
    std::map<int, StepState> recorded;
    // Seeded right before the level is continued, and again with the same number before the
    // replay. Both runs then draw the same random numbers from the load onwards.
    Random::InitState(1234);
    ContinueFrom(2);
    level()->ButtonClick_PAUSE();
    const int start = level()->GamePlayCounter;
    int steps = 0;
    // The wave a level resumes at is not saved again, so the history starts empty and its first
    // entry is the save of wave 3.
    for (; steps < 20000 && level()->SaveGameHistory.empty(); ++steps) {
        // The call is made before the step is taken, so the log stamps it with exactly start + 60,
        // the number searched for below.
        if (level()->GamePlayCounter == start + 60) level()->ButtonClick_WAVE();
        Step();
        recorded[level()->GamePlayCounter] = Snapshot();
    }
    ASSERT_FALSE(level()->SaveGameHistory.empty()) << "wave 3 was reached with the map clear";
    const int savedAt = level()->GamePlayCounter;
    ASSERT_EQ(level()->WaveStartHistory.at(0).wave, 2);
    const std::string key = "Log Level 04 medium Wave 002.txt";
    ASSERT_TRUE(SettingsStore::Current().HasKey(key));
    EXPECT_NE(dm->LoadPrefs(key, "").find(R"({"C":)" + std::to_string(start + 60) + R"(,"S":["wave",""])"),
              std::string::npos)
        << "the call, stamped with its step";

    // The replay, in a later run of the same save.
    dm->UserData.GameLogReplay = true;
    dm->UserData.GameReplay = true;
    // The switches above and the seed have to be in place before the level is loaded, since its
    // start reads the stored log.
    Random::InitState(1234);
    ContinueFrom(2);
    EngineLevel* l = level();
    // Taken after the start, so it counts the stored lines and the replay's own "started" line.
    // Anything past this index was logged during the replay.
    const size_t loaded = l->GameLogList.size();
    EXPECT_GT(loaded, 2u) << "the stored lines, then the replay's own start";
    EXPECT_FALSE(l->Dictionary_GameLogGroupList.empty());
    l->ButtonClick_PAUSE();
    std::map<int, StepState> replayed;
    for (int i = 0; i < steps; ++i) {
        Step();
        replayed[l->GamePlayCounter] = Snapshot();
    }
    int compared = 0;
    for (const auto& [counter, state] : recorded) {
        SCOPED_TRACE("step " + std::to_string(counter));
        // Checked first because operator[] on the next line would quietly insert an empty state
        // for a missing step.
        ASSERT_TRUE(replayed.count(counter));
        ASSERT_EQ(replayed[counter], state);
        ++compared;
    }
    // Keeps the test from passing on a run so short that hardly anything was compared.
    EXPECT_GT(compared, 1000);
    ASSERT_FALSE(l->SaveGameHistory.empty());
    EXPECT_EQ(l->GamePlayCounter, savedAt) << "the save of wave 3 at the same step";
    // Starts behind the loaded lines, because the stored ones rightly contain the wave call.
    for (size_t i = loaded; i < l->GameLogList.size(); ++i)
        EXPECT_EQ(l->GameLogList[i].find(R"("S":["wave")"), std::string::npos)
            << "the replayed call is not logged again: " << l->GameLogList[i];
}

// Feeds a handwritten log through the replay. Of its 16 lines two are no entry at all, five are
// entries that cause no action, eight reach the hooks and the last one calls the wave.
TEST_F(LevelLogTest, TheReplayCarriesOutEachEntryAtItsStepAndSkipsLinesThatAreNoEntry) {
    dm->UserData.GameLogReplay = true;
    dm->UserData.GameReplay = true;
    StoreSave(3, 2000);
    // The second and fourth lines cannot be read as entries, the fourth because its C is a string.
    // No action comes of the build without a kind, the upgrade without a point, the first "set
    // priority" without a number, the entry of step 1999, which lies before the save's counter of
    // 2000, and "destroy".
    const std::vector<std::string> lines = {
        R"({"C":2000,"S":["build","MachineGun"],"I":[],"V":[{"x":1,"y":2}],"F":[]})",
        R"(not a log entry)",
        R"({"C":2000,"S":["buy weapons","STRIKE_NUCLEAR"]})",
        R"({"C":"2001","S":["wave",""]})",
        R"({"C":2001,"S":["build"],"V":[{"x":1,"y":2}]})",
        R"({"C":2001,"S":["upgrade","Laser"]})",
        R"({"C":2002,"S":["set priority","Laser"],"V":[{"x":3,"y":4}]})",
        R"({"C":2002,"S":["set priority","Laser"],"I":[2],"V":[{"x":3,"y":4}]})",
        R"({"C":2003,"S":["airstrike","Napalm"],"I":[0],"V":[{"x":1,"y":1},{"x":5,"y":1}]})",
        R"({"C":2003,"S":["sale","MachineGun"],"V":[{"x":1,"y":2}]})",
        R"({"C":1999,"S":["buy coins","COINS_0"]})",
        R"({"C":2004,"S":["buy coins","COINS_1"]})",
        R"({"C":2004,"S":["destroy","Soldier_1"],"V":[{"x":0,"y":0}]})",
        R"({"C":2004,"S":["airstrike","Bomber"],"I":[0],"V":[{"x":7,"y":8}]})",
        R"({"C":2004,"S":["hellfire","Laser"],"V":[{"x":3,"y":4}]})",
        R"({"C":2005,"S":["wave",""]})",
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // Empty and blank lines are passed over: they cause no warning and do not count towards the
    // size of GameLogList.
    text += "\r\n   \r\n";
    dm->SavePrefs(dm->GetLevelLogName("Save Level", 3), text);
    // These two fields are what marks the next load as a continue of wave 3; they have to be set
    // before the scene is loaded.
    dm->isContinueLoadLevel = true;
    dm->WaveNumberLoadLevel = 3;
    Log::SetQuiet(true);
    int warnings = Log::WarningCount();
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    EngineLevel* l = level();
    EXPECT_EQ(Log::WarningCount(), warnings + 2) << "one line for each line that is no entry";
    // The two unreadable lines stay in the list too: 16 lines and the "started" line make 17.
    ASSERT_EQ(l->GameLogList.size(), lines.size() + 1) << "the stored lines and the replay's own start";
    EXPECT_EQ(l->GamePlayCounter, 2000);
    // The level is still paused here. Hooks set after the resume could miss the entries of step
    // 2000.
    RecordReplays();
    l->ButtonClick_PAUSE();
    Steps(10);
    EXPECT_EQ(replayed, (std::vector<std::string>{
                            "build MachineGun 1;2 @2000",
                            "buy weapons STRIKE_NUCLEAR @2000",
                            "set priority Laser 3;4 slot 2 @2002",
                            "airstrike Napalm 1;1 5;1 @2003",
                            "sale MachineGun 1;2 slot 0 @2003",
                            "buy coins COINS_1 @2004",
                            "airstrike Bomber 7;8 @2004",
                            "hellfire Laser 3;4 slot 0 @2004",
                        }));
    EXPECT_EQ(l->GameLogList.size(), lines.size() + 1) << "the replayed actions are not logged again";
    EXPECT_TRUE(l->isStartNextWave || !l->WaveStartHistory.empty()) << "the logged wave call was made";
    EXPECT_FALSE(l->isActionReplay);
    l->ToGameLog("sale", "Laser", Vec2{3, 4});
    // Ten steps from 2000 bring the counter to 2010.
    EXPECT_EQ(l->GameLogList.back(), R"({"C":2010,"S":["sale","Laser"],"I":[],"V":[{"x":3.0,"y":4.0}],"F":[]})")
        << "the player's own actions are logged after the loaded lines";
}

// The play counter stands at 0 until the first wave is called. An entry with C 0 therefore waits
// for that call, however long the level has been open, and is then carried out once.
TEST_F(LevelLogTest, ALevelStartedWithPlayReplaysTheLogOfWaveZeroFromTheFirstCall) {
    dm->UserData.GameLogReplay = true;
    dm->UserData.GameReplay = true;
    // No save goes with it: a level that is started afresh looks for the log of wave 0.
    dm->SavePrefs(dm->GetLevelLogName("Save Level", 0), R"({"C":0,"S":["buy weapons","STRIKE_AIR"]})" "\r\n");
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    RecordReplays();
    Steps(50);
    EXPECT_TRUE(replayed.empty()) << "no step of play before the first call";
    level()->ButtonClick_WAVE();
    Steps(1);
    EXPECT_EQ(replayed, (std::vector<std::string>{"buy weapons STRIKE_AIR @0"}));
    // Further steps show that the entry is not carried out again.
    Steps(5);
    EXPECT_EQ(replayed.size(), 1u);
}

// SetUp leaves the log on and this test sets the replay off, so each press has a visible effect.
// Without GameLogReplay both presses change nothing; with it each press flips its switch and shows
// or hides the label to match.
TEST_F(LevelLogTest, TheSwitchButtonsWorkOnlyWithTheDevelopersReplaySwitch) {
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    EngineLevel* l = level();
    ShowLogLabel();
    l->hud.label_GameReplay = GameObject::Create("label_GameReplay")->AddComponent<Text>();
    dm->UserData.GameReplay = false;
    l->ButtonClick_GameLog();
    l->ButtonClick_GameReplay();
    EXPECT_TRUE(dm->UserData.GameLog) << "unchanged without GameLogReplay";
    EXPECT_FALSE(dm->UserData.GameReplay);
    dm->UserData.GameLogReplay = true;
    l->ButtonClick_GameLog();
    l->ButtonClick_GameReplay();
    EXPECT_FALSE(dm->UserData.GameLog);
    EXPECT_FALSE(l->hud.label_GameLog->gameObject()->activeSelf());
    EXPECT_TRUE(dm->UserData.GameReplay);
    EXPECT_TRUE(l->hud.label_GameReplay->gameObject()->activeSelf());
    l->ButtonClick_GameLog();
    EXPECT_TRUE(dm->UserData.GameLog);
    EXPECT_TRUE(l->hud.label_GameLog->gameObject()->activeSelf());
}

TEST_F(LevelLogTest, TheReadyMadeSavesAndLogsAreWrittenWhenAbsentAndDeleted) {
    WriteAsset("levels/Save Level/Save Game Save Level medium Wave 004", "<item/>");
    WriteAsset("levels/Save Level/Log Save Level medium Wave 004", "{\"C\":1,\"S\":[\"wave\",\"\"]}\r\n");
    std::string waves;
    for (int w = 1; w <= 10; ++w) waves += Wave(w, Group("Soldier_4", "line1", "ccount=\"0.1\""));
    LoadTestLevel("Save Level", {LongGroundRoad()}, WaveFile(waves), "", [](DataLevel& d, EngineLevel&) {
        // The stored key is the last part of the asset path with an ending added: ".xml" for a
        // save, ".txt" for a log.
        d.FactorySaveList = {"levels/Save Level/Save Game Save Level medium Wave 004", ""};
        d.FactoryReplayList = {"levels/Save Level/Log Save Level medium Wave 004"};
    });
    ASSERT_TRUE(StartLevel());
    const std::string saveKey = "Save Game Save Level medium Wave 004.xml";
    const std::string logKey = "Log Save Level medium Wave 004.txt";
    // A log of the player's own under the same key; the restore has to leave it alone, while the
    // delete below removes it as well.
    dm->SavePrefs(logKey, "mine");
    level()->ButtonClick_RestoreSaveReplay();
    EXPECT_EQ(dm->LoadPrefs(saveKey, ""), "<item/>");
    EXPECT_EQ(dm->LoadPrefs(logKey, ""), "mine") << "a stored key is not overwritten";
    level()->ButtonClick_DeleteSaveReplay();
    EXPECT_FALSE(SettingsStore::Current().HasKey(saveKey));
    EXPECT_FALSE(SettingsStore::Current().HasKey(logKey));
    EXPECT_FALSE(SettingsStore::Current().HasKey(saveKey + ".hmeta"));
}

TEST_F(LevelLogTest, TheLevelScenesDeveloperStripFollowsTheSwitches) {
    struct Case {
        bool log, replay, developer;
    };
    // The last case has all three switches on, and the presses after the loop rely on it: they
    // need the developer switch and expect to turn the other two off.
    for (Case c : {Case{false, false, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.log) + std::to_string(c.replay) + std::to_string(c.developer));
        // Set before the scene is loaded, so that the labels and the strip are checked as the
        // level's start leaves them.
        dm->UserData.GameLog = c.log;
        dm->UserData.GameReplay = c.replay;
        dm->UserData.GameLogReplay = c.developer;
        ASSERT_TRUE(world.LoadSceneNow("Level 01"));
        ASSERT_TRUE(StartLevel());
        Steps(1);
        EngineLevel* l = level();
        EXPECT_EQ(l->hud.label_GameLog->gameObject()->activeSelf(), c.log);
        EXPECT_EQ(l->hud.label_GameReplay->gameObject()->activeSelf(), c.replay);
        GameObject* canvas = GameObject::Find("CanvasDeveloper");
        ASSERT_TRUE(canvas);
        GameObject* buttons = canvas->GetComponent<LevelDeveloperPanel>()->Buttons.Get();
        ASSERT_TRUE(buttons);
        EXPECT_EQ(buttons->activeSelf(), c.developer) << "only for the developer's player record";
    }
    // Its buttons are the level engine's switches.
    GameObject::Find("Button_GameLog")->GetComponent<Button>()->Press();
    EXPECT_FALSE(dm->UserData.GameLog);
    EXPECT_FALSE(level()->hud.label_GameLog->gameObject()->activeSelf());
    GameObject::Find("Button_GameReplay")->GetComponent<Button>()->Press();
    EXPECT_FALSE(dm->UserData.GameReplay);
}

// A gap of about 0.000001 on either axis still matches, one of about 0.0001 does not. The last
// case lies at the same distance from the origin with both signs turned, so comparing lengths or
// absolute values would not pass.
TEST(LevelLogReplay, ATowerMatchesALoggedPointOnlyWithinATenThousandthOfAUnit) {
    struct Case {
        Vec2 tower;
        bool matches;
    };
    const Vec2 logged{12.5f, -3.25f};
    for (Case c : {Case{{12.5f, -3.25f}, true}, Case{{12.500001f, -3.25f}, true}, Case{{12.5f, -3.249999f}, true},
                   Case{{12.5001f, -3.25f}, false}, Case{{12.5f, -3.2501f}, false}, Case{{-12.5f, 3.25f}, false}}) {
        SCOPED_TRACE(std::to_string(c.tower.x) + ";" + std::to_string(c.tower.y));
        EXPECT_EQ(EngineLevel::IsReplayPointMatch(c.tower, logged), c.matches);
    }
}
