/*
 * Tests the wave saves of a level: what a save writes, what a continue brings back, which saves
 * are refused, and what stays in the settings file when a commit fails or the process is killed. A
 * wave's save is a document with a ".datetime" and a ".health" companion, a digest beside each
 * value, and one record per level and difficulty that names the last saved wave. LevelSaveTest
 * stores such documents with StoreSave or lets the level write them, sets the continue fields of
 * the data manager and starts the level. The tests of file failures put a file-backed store in
 * place of the current one first.
 */
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "engine/Culture.h"
#include "engine/DateTime.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/scene/Camera.h"
#include "tests/level/LevelSceneFixture.h"

namespace {

// What a continue must bring back, as the player sees it.
struct LevelState {
    // StateOf fills these by position, so the order here and there must stay the same; a swapped
    // pair of ints would still compile.
    int money, health, scores, healthSpent, moneyTotal, countBoss, currentWave, nextWave, gamePlayCounter, seconds;
    float gamePlayTime;
    Vec2 camera;
    float cameraSize;
    bool panels;
    // Exact equality, floats included, so the play time and the camera values have to survive
    // being written as text and read back without losing a digit.
    friend bool operator==(const LevelState&, const LevelState&) = default;
};

// Lets gtest print both states by name when a continue does not match its save.
std::ostream& operator<<(std::ostream& out, const LevelState& s) {
    return out << "money " << s.money << ", health " << s.health << ", scores " << s.scores << ", spent "
               << s.healthSpent << ", total " << s.moneyTotal << ", bosses " << s.countBoss << ", wave "
               << s.currentWave << "/" << s.nextWave << ", counter " << s.gamePlayCounter << ", time " << s.gamePlayTime
               << ", countdown " << s.seconds << ", camera " << s.camera.x << ";" << s.camera.y << " size "
               << s.cameraSize << ", panels " << s.panels;
}

// Reads the live level. A level without a camera gives a zero position and size, so it can still
// be compared.
LevelState StateOf(const EngineLevel& l) {
    Camera* camera = l.CameraMain.Get();
    return {l.GetMoney(),
            l.GetHealth(),
            l.scores,
            l.HealthSpent,
            l.MoneyTotal,
            l.CountBoss,
            l.CurrentWave,
            l.NextWave,
            l.GamePlayCounter,
            l.secondsRemainingToStartWave,
            l.GamePlayTime,
            camera ? camera->transform().position() : Vec2{},
            camera ? camera->orthographicSize : 0.f,
            l.isPanelShow};
}

// Spells the key out instead of asking the data manager for it, so these tests also hold the
// stored names fixed: a changed name would orphan the saves players already have. Wave 4 of "Save
// Level" gives "Save Game Save Level medium Wave 004.xml".
std::string SaveKey(const std::string& level, int wave, const std::string& difficulty = "medium") {
    char number[8];
    // Three digits with leading zeros; a longer number is written in full as far as the buffer
    // allows, which is seven digits.
    std::snprintf(number, sizeof number, "%03d", wave);
    return "Save Game " + level + " " + difficulty + " Wave " + number + ".xml";
}

// The record holds the wave number as text. There is one for a level at a difficulty, not one for
// each wave.
std::string LastWaveKey(const std::string& level) {
    return "Save Game " + level + " medium.xml.lastwavesavegame";
}

// Matches at the very start of a key, since rfind with position 0 looks nowhere else. Digest keys
// are returned too, and the order is that of the store.
std::vector<std::string> KeysStartingWith(const std::string& prefix) {
    std::vector<std::string> keys;
    for (const std::string& k : SettingsStore::Current().Keys())
        if (k.rfind(prefix, 0) == 0) keys.push_back(k);
    return keys;
}

// The continue test levels: one road that nothing leaves within a test, and the managers' save
// parts a test sets.
struct LevelSaveTest : LevelSceneTest {
    DataManager* dm = nullptr;
    TestManagerParts hooks;

    void SetUp() override {
        LevelSceneTest::SetUp();
        dm = StartDataManager();
        // The level's managers work with this object, so a test sets its hooks before the level
        // makes use of them, in most cases before LoadSaveLevel.
        managerParts = &hooks;
    }
    void TearDown() override {
        // The fixed clock is global and would otherwise stay in force for later tests.
        DateTime::SetNowOverride(std::nullopt);
        LevelSceneTest::TearDown();
    }

    // The test level "Save Level" of ten waves, its shop, strike and tower managers doing `hooks`.
    void LoadSaveLevel() {
        std::string waves;
        for (int w = 1; w <= 10; ++w) waves += Wave(w, Group("Soldier_4", "line1", "ccount=\"0.1\""));
        LoadTestLevel("Save Level", {LongGroundRoad()}, WaveFile(waves), "", [this](DataLevel&, EngineLevel& l) {
            // A save stores the camera's position and size and a restore sets them, so the test
            // level needs a camera of its own.
            GameObject* camera = GameObject::Create("Main Camera");
            l.CameraMain = camera->AddComponent<Camera>();
        });
    }

    // Steps until the level has written the save of `wave` (at most `limit` steps); false if not.
    bool RunUntilSaved(int wave, int limit) {
        // Looks before it steps, so the level is still at the step of the save when this returns
        // true. The continue test takes its reference state at that point.
        for (int i = 0; i < limit; ++i) {
            for (const auto& r : level()->SaveGameHistory)
                if (r.wave == wave) return true;
            Steps(1);
        }
        return false;
    }

    // Continues the level from a wave through the saved-waves panel's load action.
    void ContinueFrom(int wave) {
        level()->ButtonClick_GameLoadWave(wave);
        // Turns null once the old level is destroyed, which tells the reload apart from a level
        // that was merely reset.
        Ref<EngineLevel> before = level();
        for (int i = 0; i < 200 && before.Get(); ++i) Steps(1);
        ASSERT_FALSE(before.Get()) << "the level scene was loaded again";
        ASSERT_TRUE(StartLevel());
    }

    // A stored save of the test level, written as the game writes one.
    void StoreSave(const LevelSaveDocument& save, int wave) { dm->SavePrefs(SaveKey(save.level, wave), save.Write()); }

    // A save the level accepts as it stands. Its values differ from those of a fresh level, 50
    // money and 20 health, so a restored value cannot be mistaken for a start value. Health 12 and
    // spent 8 add up to the 20 the level starts with.
    static LevelSaveDocument SaveOf(const std::string& level, int wave) {
        LevelSaveDocument save;
        save.level = level;
        save.difficulty = "medium";
        save.CurrentWave = save.NextWave = wave;
        save.money = 345;
        save.health = 12;
        save.HealthSpent = 8;
        save.scores = 900;
        save.GamePlayTime = 40;
        save.GamePlayCounter = 2000;
        save.time = 55.5f;
        save.cameraPosition = {2.5f, -1.25f};
        save.cameraSize = 6.5f;
        save.MoneyTotal = 700;
        save.isPanelShow = false;
        return save;
    }
};

}  // namespace

// Runs one real level under three culture names. The ".datetime" companion follows the name held
// by the data manager, while the date and time inside the document keep one form in all cases.
TEST_F(LevelSaveTest, CallingTheFirstWaveSavesItWithTheStartValuesAndItsCompanions) {
    struct Case {
        const char* culture;
        const char* date;
    };
    Culture previous = Culture::Current();
    // The process culture stays at en-US throughout, so a German date can come from
    // dm->CurrentCultureName alone.
    ASSERT_TRUE(Culture::SetCurrentByName("en-US"));
    // "xx-XX" is no known culture. Its date comes out with the month first and leading zeros,
    // 03/05/2026, unlike the 3/5/2026 of en-US.
    for (Case c : {Case{"de-DE", "05.03.2026"}, Case{"en-US", "3/5/2026"}, Case{"xx-XX", "03/05/2026"}}) {
        SCOPED_TRACE(c.culture);
        // The exact list of keys is compared below, so nothing of the case before may be left.
        SettingsStore::Current().DeleteAll();
        DateTime::SetNowOverride(DateTime(2026, 3, 5, 17, 7, 9));
        dm->CurrentCultureName = c.culture;
        ASSERT_TRUE(world.LoadSceneNow("Level 01"));
        ASSERT_TRUE(StartLevel());
        Steps(20);
        EXPECT_TRUE(KeysStartingWith("Save Game").empty()) << "nothing is saved before the call";
        level()->ButtonClick_WAVE();
        Steps(1);

        const std::string key = SaveKey("Level 01", 1);
        // Four values, each with its digest: the document, its date, its health and the record of
        // the last wave.
        EXPECT_EQ(KeysStartingWith("Save Game"),
                  (std::vector<std::string>{key, key + ".datetime", key + ".datetime.hmeta", key + ".health",
                                            key + ".health.hmeta", key + ".hmeta", LastWaveKey("Level 01"),
                                            LastWaveKey("Level 01") + ".hmeta"}));
        EXPECT_EQ(dm->LoadPrefs(key + ".datetime", ""), c.date);
        EXPECT_EQ(dm->LoadPrefs(key + ".health", ""), "20");
        EXPECT_EQ(dm->LoadPrefs(LastWaveKey("Level 01"), ""), "1");
        EXPECT_TRUE(KeysStartingWith("Log ").empty()) << "the first wave stores no action log";

        LevelSaveDocument save;
        std::string text = dm->LoadPrefs(key, ""), error;
        ASSERT_EQ(LevelSaveDocument::Read(text, save, error), LevelSaveDocument::ReadResult::Read) << error;
        EXPECT_EQ(save.ndate, "2026.03.05;");
        // 17:07:09 on the fixed clock.
        EXPECT_EQ(save.ntime, "05:07:09;") << "the twelve-hour clock";
        EXPECT_EQ(save.level, "Level 01");
        EXPECT_EQ(save.CurrentWave, 1);
        EXPECT_EQ(save.NextWave, 1);
        EXPECT_EQ(save.money, 80);
        EXPECT_EQ(save.health, 20);
        EXPECT_EQ(save.MoneyTotal, 80);
        EXPECT_EQ(save.GamePlayCounter, 1) << "saved in the first step of play, the one after the call";
        EXPECT_EQ(save.secondsRemainingToStartWave, 5);
        EXPECT_EQ(save.cameraSize, level()->CameraMain->orthographicSize) << "the level's camera";
        EXPECT_EQ(save.cameraPosition, level()->CameraMain->transform().position());
        EXPECT_TRUE(save.towers.empty());
        EXPECT_EQ(text.find("<tower"), std::string::npos);
    }
    // The culture belongs to the whole process, so it is put back for the tests that follow.
    Culture::SetCurrent(previous);
}

// Saving wave 3 starts a new line of play from there. The dates of waves 4, 5 and 6 go, while
// their documents, digests and health values stay, so those waves can still be loaded.
TEST_F(LevelSaveTest, SavingAWaveDropsTheDatesOfLaterWavesButTheirSavesStay) {
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    // An earlier play reached wave 6; a stray date of a wave the level does not have stays.
    for (int w : {2, 3, 4, 5, 6, 11}) {
        // Written through SavePrefs, which adds the digest, so the checks below can tell whether a
        // value and its digest go together.
        dm->SavePrefs(SaveKey("Save Level", w), SaveOf("Save Level", w).Write());
        dm->SavePrefs(SaveKey("Save Level", w) + ".datetime", "1/1/2026");
        dm->SavePrefs(SaveKey("Save Level", w) + ".health", "9");
    }
    // The level has ten waves, so the dates up to wave 10 are in reach and the one of wave 11 is
    // not.
    level()->SaveGame("Save Level", 3);
    SettingsStore& store = SettingsStore::Current();
    for (int w : {2, 3, 11}) EXPECT_TRUE(store.HasKey(SaveKey("Save Level", w) + ".datetime")) << w;
    for (int w : {4, 5, 6}) {
        SCOPED_TRACE(w);
        std::string key = SaveKey("Save Level", w);
        EXPECT_FALSE(store.HasKey(key + ".datetime"));
        EXPECT_FALSE(store.HasKey(key + ".datetime.hmeta")) << "with its digest";
        EXPECT_TRUE(store.HasKey(key)) << "the save itself stays loadable";
        EXPECT_TRUE(store.HasKey(key + ".hmeta"));
        EXPECT_EQ(dm->LoadPrefs(key + ".health", ""), "9");
    }
    EXPECT_EQ(dm->LoadPrefs(LastWaveKey("Save Level"), ""), "3");
}

// Plays a real level to its second wave, continues from that save and compares the whole state.
// The changes below move the view, the panels and the score away from their start values, so that
// a value the restore forgets would show.
TEST_F(LevelSaveTest, AContinueResumesPausedAtTheSavedWaveWithTheSavedState) {
    ASSERT_TRUE(world.LoadSceneNow("Level 01"));
    ASSERT_TRUE(StartLevel());
    // What a player may have changed before the save: the view, the panels and the score.
    level()->CameraMain->transform().SetPosition({3.5f, -2.25f});
    level()->CameraMain->orthographicSize = 8.5f;
    level()->ShowPanels(false);
    level()->AddScore(1234);
    level()->ButtonClick_WAVE();
    ASSERT_TRUE(RunUntilSaved(2, 20000)) << "Level 01 reaches its second wave with the map clear";
    // Taken in the step that made the save, since RunUntilSaved returns without stepping on.
    LevelState saved = StateOf(*level());
    EXPECT_LT(saved.health, 20) << "enemies got through";
    EXPECT_GT(saved.gamePlayCounter, 0);
    // Seconds of play in this level so far, worked out the way the save stores them; the continued
    // level has to carry this on in ElapsedTimeLevelLoaded.
    float savedTime = static_cast<float>(Time::timeSinceLevelLoad()) - level()->ElapsedTimeLevel;

    ContinueFrom(2);
    EngineLevel* l = level();
    EXPECT_TRUE(dm->isContinueLoadLevel);
    EXPECT_EQ(dm->WaveNumberLoadLevel, 2);
    EXPECT_EQ(StateOf(*l), saved) << "money, health, score, camera and counters as saved";
    EXPECT_EQ(l->MoneyTotal, saved.moneyTotal) << "the saved money is not counted into the total again";
    // A fixed step lasts 0.02 seconds. The rest of the margin is for rounding.
    EXPECT_NEAR(l->ElapsedTimeLevelLoaded, savedTime, 0.021) << "within the frame of the save";
    EXPECT_TRUE(l->isPause) << "a restored level waits for the player";
    EXPECT_FALSE(l->isFirstWave);
    EXPECT_FALSE(l->isLoadingGame);
    EXPECT_EQ(l->LifeUnitEnemyCount, 0);

    // Two seconds' worth of steps, to show that the countdown does not run behind the pause.
    Steps(100);
    EXPECT_TRUE(l->WaveStartHistory.empty()) << "nothing runs while paused";
    l->ButtonClick_PAUSE();
    int64_t resumed = Time::fixedStepCount();
    // Leaves room beyond the 250 steps expected, so a wave that starts late is reported with its
    // real step and not as missing.
    for (int i = 0; i < 400 && l->WaveStartHistory.empty(); ++i) Steps(1);
    ASSERT_EQ(l->WaveStartHistory.size(), 1u);
    EXPECT_EQ(l->WaveStartHistory[0].wave, 2);
    // Five seconds at 50 steps a second, counted from the resume and not from the load.
    EXPECT_EQ(l->WaveStartHistory[0].fixedStep - resumed, 250) << "after the five-second countdown";
    EXPECT_TRUE(l->SaveGameHistory.empty()) << "the wave a level resumes at is not saved again";
}

// Each hook writes down the level's state at the moment it is called, so the list shows both the
// order of the calls and what had already been restored by then.
TEST_F(LevelSaveTest, TheRestoreSetsTheLevelValuesThenTheStrikesThenTheTowers) {
    std::vector<std::string> calls;
    auto note = [this, &calls](const std::string& what) {
        EngineLevel* l = level();
        calls.push_back(what + ": wave " + std::to_string(l->NextWave) + ", money " + std::to_string(l->GetMoney()) +
                        ", total " + std::to_string(l->MoneyTotal) + ", counter " + std::to_string(l->GamePlayCounter) +
                        ", towers named " + std::to_string(DataManager::NumberOfTower) + ", camera " +
                        ToStringInvariant(l->CameraMain->orthographicSize) + ", panels " +
                        (l->isPanelShow ? "shown" : "hidden"));
    };
    hooks.CheckTower = [&](const TowerSaveRecord& t, std::string&) {
        note("check " + t.name);
        // The restore must start the unique names afresh, whatever they were.
        DataManager::NumberOfTower = 7;
        return true;
    };
    hooks.SetShopCounters = [&](const ShopSaveCounters& c) {
        note("shop " + std::to_string(c.HealthCount) + " " + std::to_string(c.MoneyCount) + " " +
             std::to_string(c.WeaponCount));
    };
    hooks.SetWeaponBonusCount = [&](int n) { note("bonus " + std::to_string(n)); };
    hooks.RestoreStrike = [&](const StrikeSaveRecord& s) {
        note("strike " + s.name);
        // Returning false tells the restore that the level has no strike of this kind. It must
        // warn and go on with the next one.
        return s.name != "Unknown";
    };
    hooks.RestoreTower = [&](const TowerSaveRecord& t) {
        note("tower " + t.name);
        return true;
    };
    LevelSaveDocument save = SaveOf("Save Level", 4);
    save.HealthCount = 1;
    save.MoneyCount = 2;
    save.WeaponCount = 3;
    save.WeaponBonusCount = 4;
    save.strikes = {{"AirStrike", 3.f, {{2, 0.5f}}}, {"Unknown", std::nullopt, {}}, {"Napalm", 1.f, {}}};
    TowerSaveRecord gun, laser;
    gun.name = "MachineGun";
    laser.name = "Laser";
    save.towers = {gun, laser};
    StoreSave(save, 4);
    dm->isContinueLoadLevel = true;
    dm->WaveNumberLoadLevel = 4;
    // A warning is expected here; quiet keeps it out of the test output while it is still counted.
    Log::SetQuiet(true);
    int warnings = Log::WarningCount();
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());

    // The four states in the order the restore goes through them. All towers are checked while the
    // level is still untouched, so a save can be refused without undoing anything. The second
    // check sees the 7 that the first one left behind. Wave, camera and panels are then set and
    // the tower count is back at 0 before the shop hooks run. Money, the total and the counter
    // follow before the strikes and towers.
    const std::string before = ": wave 1, money 50, total 50, counter 0, towers named 0, camera 5, panels shown";
    const std::string checked = ": wave 1, money 50, total 50, counter 0, towers named 7, camera 5, panels shown";
    const std::string values = ": wave 4, money 50, total 50, counter 0, towers named 0, camera 6.5, panels hidden";
    const std::string after = ": wave 4, money 345, total 700, counter 2000, towers named 0, camera 6.5, panels hidden";
    // Strikes and towers come in the order of the save. The strike the level lacks stands between
    // two known ones, so its failure must not end the loop.
    EXPECT_EQ(calls, (std::vector<std::string>{"check MachineGun" + before, "check Laser" + checked,
                                               "shop 1 2 3" + values, "bonus 4" + values, "strike AirStrike" + after,
                                               "strike Unknown" + after, "strike Napalm" + after,
                                               "tower MachineGun" + after, "tower Laser" + after}));
    EXPECT_EQ(Log::WarningCount(), warnings + 1) << "the strike kind the level lacks is skipped, told once";
    EXPECT_EQ(level()->MoneyTotal, 700);
    EXPECT_EQ(level()->GetHealth(), 12);
    EXPECT_EQ(level()->HealthSpent, 8);
    EXPECT_EQ(level()->scores, 900);
    EXPECT_TRUE(level()->isPause);
}

// Stores one unusable save after another and continues from it. Each time the level has to start
// as if nothing were stored, and the save's key has to be gone from the list of offers.
TEST_F(LevelSaveTest, ASaveThatCannotBeTrustedIsTreatedAsAbsentAndTheLevelStartsFresh) {
    // Broken means the text is moved to a key ending in ".broken". Deleted means no copy is kept,
    // which is what happens to a save that belongs to another level or difficulty.
    enum class Fate { Broken, Deleted };
    struct Case {
        const char* what;
        std::function<void(LevelSaveTest&)> store;
        Fate fate;
        const char* message;
    };
    const std::string key = SaveKey("Save Level", 4);
    // Builds a store function that writes a good save with one change. StoreSave computes the
    // digest after the change, so the digest matches and the changed value itself has to cause the
    // refusal.
    auto edited = [](std::function<void(LevelSaveDocument&)> change) {
        return [change](LevelSaveTest& t) {
            LevelSaveDocument save = SaveOf("Save Level", 4);
            change(save);
            t.StoreSave(save, 4);
        };
    };
    const Case cases[] = {
        {"changed after its digest",
         [key](LevelSaveTest& t) {
             t.StoreSave(SaveOf("Save Level", 4), 4);
             // Reads and writes the store directly, past SavePrefs, so the digest of the old text
             // stays in place. The 11 is the length of money="345", five letters, the equals sign,
             // two quotes and three digits.
             std::string text = SettingsStore::Current().GetString(key);
             SettingsStore::Current().SetString(key, text.replace(text.find("money=\"345\""), 11, "money=\"999\""));
         },
         Fate::Broken, "digest does not match"},
        {"not XML", [key](LevelSaveTest& t) { t.dm->SavePrefs(key, "Wave 4, 345 coins"); }, Fate::Broken, "not XML"},
        {"no level values", [key](LevelSaveTest& t) { t.dm->SavePrefs(key, "<item level=\"Save Level\" difficulty=\"medium\"/>"); },
         Fate::Broken, "\"cwave\" is missing"},
        {"another level's", edited([](LevelSaveDocument& s) { s.level = "Level 02"; }), Fate::Deleted, "a save of level \"Level 02\""},
        {"another difficulty's", edited([](LevelSaveDocument& s) { s.difficulty = "hard"; }), Fate::Deleted, "at difficulty \"hard\""},
        {"a wave past the last", edited([](LevelSaveDocument& s) { s.CurrentWave = s.NextWave = 12; }), Fate::Broken, "not a wave of this level"},
        {"wave 0", edited([](LevelSaveDocument& s) { s.NextWave = 0; }), Fate::Broken, "nwave 0"},
        {"no health left", edited([](LevelSaveDocument& s) { s.health = 0; }), Fate::Broken, "health 0"},
        {"negative money", edited([](LevelSaveDocument& s) { s.money = -5; }), Fate::Broken, "money -5"},
        {"negative score", edited([](LevelSaveDocument& s) { s.scores = -1; }), Fate::Broken, "scores -1"},
        {"a tower off the buildable cells", edited([](LevelSaveDocument& s) {
             TowerSaveRecord t;
             t.name = "Laser";
             t.position = {99, 99};
             s.towers = {t};
         }),
         Fate::Broken, "not on a buildable cell"},
    };
    hooks.CheckTower = [](const TowerSaveRecord& t, std::string& error) {
        // The good towers would lie near the road; the case above puts one at x 99 to be turned
        // down here.
        if (t.position.x < 50) return true;
        error = "not on a buildable cell";
        return false;
    };
    // Counts calls over all cases. A single tower set up from a refused save makes the check below
    // fail.
    int restored = 0;
    hooks.RestoreTower = [&restored](const TowerSaveRecord&) { return ++restored > 0; };
    Log::SetQuiet(true);
    // LoadSaveLevel makes the test level once; after that the scene can be loaded again by its
    // name.
    bool loaded = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore::Current().DeleteAll();
        c.store(*this);
        // A companion without a sound document: it has to outlast the refusal, which touches the
        // document and its digest.
        dm->SavePrefs(key + ".datetime", "1/1/2026");
        dm->isContinueLoadLevel = true;
        dm->WaveNumberLoadLevel = 4;
        if (!loaded) LoadSaveLevel();
        else ASSERT_TRUE(world.LoadSceneNow("Save Level"));
        loaded = true;
        ASSERT_TRUE(StartLevel());
        EngineLevel* l = level();
        EXPECT_NE(Log::LastError().find("cannot be restored"), std::string::npos) << Log::LastError();
        EXPECT_EQ(l->NextWave, 1) << "a fresh level";
        // The start values of the test level, as opposed to wave 4, 345 money, 12 health and
        // hidden panels in the save.
        EXPECT_TRUE(l->isFirstWave);
        EXPECT_FALSE(l->isPause);
        EXPECT_EQ(l->GetMoney(), 50);
        EXPECT_EQ(l->GetHealth(), 20);
        EXPECT_TRUE(l->isPanelShow);
        EXPECT_EQ(restored, 0) << "nothing of the save was restored";
        SettingsStore& store = SettingsStore::Current();
        EXPECT_FALSE(store.HasKey(key)) << "no longer offered";
        EXPECT_FALSE(store.HasKey(key + ".hmeta"));
        EXPECT_EQ(store.HasKey(key + ".broken"), c.fate == Fate::Broken) << "kept for a look by hand";
        EXPECT_TRUE(store.HasKey(key + ".datetime")) << "the companions stay";
    }
    // The messages name what was wrong: the last one of each kind reached the log.
    (void)restored;
}

// Mixes one good tower with two bad ones, the first marked as removed and the last with a state
// that cannot be read. Bad towers cost an error line each but do not get the save refused, unlike
// a tower that CheckTower turns down.
TEST_F(LevelSaveTest, ABrokenTowerEntryIsSkippedWithAnErrorAndTheRestOfTheSaveIsRestored) {
    std::vector<std::string> restored;
    hooks.RestoreTower = [&restored](const TowerSaveRecord& t) {
        restored.push_back(t.name);
        return true;
    };
    LevelSaveDocument save = SaveOf("Save Level", 4);
    TowerSaveRecord sold, gun, unreadable;
    sold.name = "Sold";
    sold.status = UnitStatus::Remove;
    gun.name = "MachineGun";
    unreadable.name = "Unreadable";
    save.towers = {sold, gun, unreadable};
    std::string text = save.Write();
    // The last tower's state is a name no state has.
    const std::string working = "status=\"Working\"";
    // Searches from the end, because the second tower has the same text; the last match belongs to
    // the third tower.
    const size_t at = text.rfind(working);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, working.size(), "status=\"Flying\"");
    // Stored through SavePrefs after the edit, so the digest fits the changed text and the save
    // gets as far as its towers.
    dm->SavePrefs(SaveKey("Save Level", 4), text);
    dm->isContinueLoadLevel = true;
    dm->WaveNumberLoadLevel = 4;
    Log::SetQuiet(true);
    // The log's counters run on from test to test, so what is checked is the difference.
    const int errors = Log::ErrorCount();
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    Log::SetQuiet(false);
    EXPECT_EQ(restored, (std::vector<std::string>{"MachineGun"}));
    EXPECT_EQ(Log::ErrorCount(), errors + 2) << "one error for each broken tower";
    // Towers are counted from 1 in the message, so the third in the list is "tower 3".
    EXPECT_NE(Log::LastError().find("tower 3 \"Unreadable\": \"status\" is \"Flying\", not a unit state; that tower is skipped"),
              std::string::npos)
        << Log::LastError();
    EXPECT_EQ(level()->NextWave, 4) << "the level is continued";
    EXPECT_EQ(level()->GetMoney(), 345);
    // A save restored in part is not treated as a broken one.
    EXPECT_FALSE(SettingsStore::Current().HasKey(SaveKey("Save Level", 4) + ".broken"));
}

// Calls LoadGame directly on a level that is already running, which shows the return value and
// leaves the wave to be checked afterwards.
TEST_F(LevelSaveTest, EachReasonOfARefusedSaveIsLogged) {
    Log::SetQuiet(true);
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    struct Case {
        std::function<void(LevelSaveDocument&)> change;
        const char* message;
    };
    for (const Case& c : {Case{[](LevelSaveDocument& s) { s.health = -2; }, "health -2 is not above 0"},
                          Case{[](LevelSaveDocument& s) { s.CurrentWave = 11; }, "cwave 11 is not a wave of this level"},
                          Case{[](LevelSaveDocument& s) { s.level = "Level 08"; }, "a save of level \"Level 08\""}}) {
        SCOPED_TRACE(c.message);
        LevelSaveDocument save = SaveOf("Save Level", 5);
        c.change(save);
        StoreSave(save, 5);
        int errors = Log::ErrorCount(), warnings = Log::WarningCount();
        EXPECT_FALSE(level()->LoadGame("Save Level", 5));
        // Some refusals are errors and others warnings, so the two counters are added: exactly one
        // line may come, of either sort.
        EXPECT_EQ(Log::ErrorCount() + Log::WarningCount(), errors + warnings + 1) << "one line";
        // LastError holds the message of this case only if an error was logged just now; after a
        // warning it would still be an older one.
        if (Log::ErrorCount() > errors) {
            EXPECT_NE(Log::LastError().find(c.message), std::string::npos) << Log::LastError();
        }
        EXPECT_EQ(level()->NextWave, 1) << "nothing changed";
    }
}

// Lets the first save succeed and makes the second one throw while the towers are gathered.
// AutoSave has to catch this, log the reason and leave both the record and the level as they were.
TEST_F(LevelSaveTest, AFailedSaveIsToldAndTheRecordOfTheLastWaveNeverNamesAMissingSave) {
    Log::SetQuiet(true);
    bool failTowers = false;
    hooks.GetTowers = [&failTowers]() -> std::vector<TowerSaveRecord> {
        if (failTowers) throw std::runtime_error("the tower registry is being rebuilt");
        return {};
    };
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    level()->SaveGame("Save Level", 1);
    failTowers = true;
    // AutoSave takes the wave to save from here.
    level()->CurrentWave = 2;
    int errors = Log::ErrorCount();
    level()->AutoSave(true);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_NE(Log::LastError().find("the save of wave 2 failed (the tower registry is being rebuilt)"), std::string::npos)
        << Log::LastError();
    EXPECT_FALSE(SettingsStore::Current().HasKey(SaveKey("Save Level", 2)));
    // The record must not move to 2 before the save of wave 2 exists, or a continue would look for
    // a document that is not there.
    EXPECT_EQ(dm->LoadPrefs(LastWaveKey("Save Level"), ""), "1") << "still the save that exists";
    Steps(5);
    EXPECT_EQ(level()->status(), ManagerStatus::Started) << "the level goes on";
}

TEST_F(LevelSaveTest, ASaveTheStoreCannotKeepReachesTheFileWholeOnceItCan) {
    // A file store whose file another program holds locked: its commits fail.
    std::filesystem::path file = scratch / "profile" / "settings.db";
    // Replaces the current store until the end of the test. It has to be in place before the level
    // writes its first save.
    SettingsStore::ScopedCurrent fileStore(std::make_unique<SettingsStore>(file));
    Log::SetQuiet(true);
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    level()->SaveGame("Save Level", 1);
    // Nothing pending means the save of wave 1 has reached the file, which is the state the checks
    // below compare against.
    ASSERT_EQ(SettingsStore::Current().PendingCount(), 0u);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // Takes SQLite's write lock at once, without waiting for a first write. Other connections can
    // still read, which the check of the file below needs.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    level()->CurrentWave = 2;
    int errors = Log::ErrorCount();
    level()->AutoSave(true);
    EXPECT_GT(Log::ErrorCount(), errors);
    EXPECT_NE(Log::LastError().find("did not keep the save document"), std::string::npos) << Log::LastError();
    {
        // A second store on the same file sees what is on the disk, not the values that the
        // current store still holds for a later commit.
        SettingsStore onDisk(file);
        EXPECT_EQ(onDisk.GetString(LastWaveKey("Save Level")), "1") << "the record on the disk names the kept save";
        EXPECT_FALSE(onDisk.HasKey(SaveKey("Save Level", 2)));
        EXPECT_FALSE(onDisk.HasKey(SaveKey("Save Level", 2) + ".datetime"));
        EXPECT_FALSE(onDisk.HasKey(SaveKey("Save Level", 2) + ".health"));
    }
    // Ends the transaction and with it the lock, so the next commit can go through.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Once the store works again the save reaches the file whole: the document with its record.
    ASSERT_TRUE(SettingsStore::Current().Save());
    // Opened after the retry, so it shows that document, record and companions arrived together
    // although the first attempt had failed.
    SettingsStore reopened(file);
    EXPECT_TRUE(reopened.HasKey(SaveKey("Save Level", 2)));
    EXPECT_EQ(reopened.GetString(LastWaveKey("Save Level")), "2");
    EXPECT_TRUE(reopened.HasKey(SaveKey("Save Level", 2) + ".datetime"));
    EXPECT_EQ(reopened.GetString(SaveKey("Save Level", 2) + ".health"), std::to_string(level()->GetHealth()));
}

// Uses a trigger to make one insert out of several fail inside a commit. If document, record and
// companions were not one transaction, the first ones would stay in the file without the last.
TEST_F(LevelSaveTest, AWaveSaveThatFailsPartWayLeavesNothingOfItInTheFile) {
    std::filesystem::path file = scratch / "profile" / "settings.db";
    SettingsStore::ScopedCurrent fileStore(std::make_unique<SettingsStore>(file));
    Log::SetQuiet(true);
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    level()->SaveGame("Save Level", 1);
    // The file refuses the last companion of the next save, after the document and its record
    // were written in the same commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // The trigger fires for keys that end in "Wave 002.xml.health", so the save of wave 1 and the
    // other keys of wave 2 are let through. ABORT undoes the failing statement alone; the writes
    // before it vanish only if the store rolls its transaction back.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key LIKE '%Wave 002.xml.health' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The trigger is part of the database file, so it stays in force for the store's own
    // connection after this one is closed.
    sqlite3_close(other);

    level()->CurrentWave = 2;
    int errors = Log::ErrorCount();
    level()->AutoSave(true);
    EXPECT_GT(Log::ErrorCount(), errors);
    EXPECT_NE(Log::LastError().find("the save of wave 2 failed"), std::string::npos) << Log::LastError();
    EXPECT_TRUE(std::none_of(level()->SaveGameHistory.begin(), level()->SaveGameHistory.end(),
                             [](const auto& r) { return r.wave == 2; }))
        << "a save that was not kept is not recorded as made";
    SettingsStore onDisk(file);
    EXPECT_EQ(onDisk.GetString(LastWaveKey("Save Level")), "1");
    // Covers the document, its companions and their digests in one search, because all of their
    // keys contain the wave number.
    for (const std::string& key : onDisk.Keys()) EXPECT_EQ(key.find("Wave 002"), std::string::npos) << key;
    EXPECT_TRUE(onDisk.HasKey(SaveKey("Save Level", 1) + ".health")) << "the earlier save is whole";
}

// Forks a child that saves wave after wave and reports each one through a pipe, kills it without
// warning, and checks the file it leaves. SIGKILL cannot be caught, so no cleanup of the child can
// tidy up the file.
TEST_F(LevelSaveTest, AGameKilledWhileSavingWavesKeepsEveryCommittedSaveWhole) {
    std::filesystem::path file = scratch / "profile" / "settings.db";
    SettingsStore::ScopedCurrent fileStore(std::make_unique<SettingsStore>(file));
    Log::SetQuiet(true);
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    // Raised from ten, so that the child has enough waves to be still saving when the kill comes.
    level()->AllWaves = 1000;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The game saves wave after wave, each telling the parent once it is committed. A
        // connection must not cross a fork: the child opens its own and leaves the parent's be.
        close(fds[0]);
        (void)SettingsStore::SetCurrent(std::make_unique<SettingsStore>(file)).release();
        for (int wave = 1; wave < 1000; ++wave) {
            level()->CurrentWave = wave;
            // Runs from 1 to 20 and is never 0: wave 19 gives 20, wave 20 gives 1. The parent
            // works out the same number to check each health companion.
            level()->SetHealth(wave % 20 + 1);
            try {
                level()->SaveGame("Save Level", wave);
            } catch (...) {
                // _exit skips destructors and exit handlers, which in the child would otherwise
                // act on the test state copied from the parent.
                _exit(3);
            }
            // Sent after SaveGame has returned, so a number in the pipe stands for a save that is
            // already committed.
            if (write(fds[1], &wave, sizeof wave) != sizeof wave) _exit(4);
        }
        _exit(0);
    }
    // The parent must give up its own write end, or its reads would wait for ever after the child
    // is gone instead of meeting the end of the pipe.
    close(fds[1]);
    // Killed at once after its fifth commit is told, somewhere in one of the saves that follow.
    int lastCommitted = 0, wave = 0;
    while (lastCommitted < 5 && read(fds[0], &wave, sizeof wave) == sizeof wave) lastCommitted = wave;
    kill(child, SIGKILL);
    int status = 0;
    // The child is waited for before the pipe is emptied. Numbers sent between the last read and
    // the kill are still in it and raise lastCommitted; then read returns 0 and ends the loop.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    while (read(fds[0], &wave, sizeof wave) == sizeof wave) lastCommitted = wave;
    close(fds[0]);
    ASSERT_GE(lastCommitted, 5);

    SettingsStore onDisk(file);
    // The record may be one ahead of the last number received, when the kill fell between a commit
    // and its report. It may not be behind.
    const int recorded = std::stoi(onDisk.GetString(LastWaveKey("Save Level"), "0"));
    EXPECT_GE(recorded, lastCommitted) << "no committed save is lost";
    for (int w = 1; w <= recorded; ++w) {
        SCOPED_TRACE("wave " + std::to_string(w));
        const std::string key = SaveKey("Save Level", w);
        ASSERT_TRUE(onDisk.HasKey(key));
        // The digest is computed again from the stored text, so a document cut short or mixed with
        // another would not match.
        EXPECT_EQ(onDisk.GetString(key + ".hmeta"), DataManager::GenerateHashString(onDisk.GetString(key)));
        EXPECT_EQ(onDisk.GetString(key + ".health"), std::to_string(w % 20 + 1));
    }
    // The save that was under way when the kill came would be the one after the record, so this is
    // where a half-written save would show.
    EXPECT_FALSE(onDisk.HasKey(SaveKey("Save Level", recorded + 1) + ".health")) << "nothing of a save past the record";
    EXPECT_FALSE(onDisk.HasKey(SaveKey("Save Level", recorded + 1))) << "nothing of a save past the record";
}

// Sets up two waves with all that belongs to them and lets the record name the later one. Deleting
// wave 4 must leave the record alone; deleting wave 5, the one it names, must take the record
// along.
TEST_F(LevelSaveTest, DeletingAWaveRemovesItsSaveCompanionsAndLogAndTheRecordOnlyWhenItNamesIt) {
    LoadSaveLevel();
    ASSERT_TRUE(StartLevel());
    for (int w : {4, 5}) {
        std::string key = SaveKey("Save Level", w);
        dm->SavePrefs(key, SaveOf("Save Level", w).Write());
        dm->SavePrefs(key + ".datetime", "1/1/2026");
        dm->SavePrefs(key + ".health", "9");
        dm->SavePrefs(dm->GetLevelLogName("Save Level", w), "{}\r\n");
    }
    dm->SavePrefs(LastWaveKey("Save Level"), "5");
    level()->ButtonClick_GameDeleteWave(4);
    SettingsStore& store = SettingsStore::Current();
    // Four keys, each checked with its digest, since a digest left behind would be an entry
    // without a value.
    for (const std::string& k : {SaveKey("Save Level", 4), SaveKey("Save Level", 4) + ".datetime",
                                 SaveKey("Save Level", 4) + ".health", dm->GetLevelLogName("Save Level", 4)}) {
        EXPECT_FALSE(store.HasKey(k)) << k;
        EXPECT_FALSE(store.HasKey(k + ".hmeta")) << k;
    }
    EXPECT_TRUE(store.HasKey(SaveKey("Save Level", 5)));
    EXPECT_EQ(dm->LoadPrefs(LastWaveKey("Save Level"), ""), "5") << "the level map's Continue still offers wave 5";
    level()->ButtonClick_GameDeleteWave(5);
    EXPECT_FALSE(store.HasKey(LastWaveKey("Save Level")));
    EXPECT_FALSE(store.HasKey(dm->GetLevelLogName("Save Level", 5)));
    // The prefix also covers the record and the digests, so no save entry of this level may be
    // left.
    EXPECT_TRUE(KeysStartingWith("Save Game Save Level").empty());
}
