// The front-end scenes in-process: the start's time-out, the menu's captions and clearing of the
// progress, the level map's icons, unlock order and records, a late cloud answer, the language
// scene's choice, the rate scene's way back and the request scene's year list.
#include <algorithm>

#include "FrontEndFixture.h"
#include "core/AspectRatio.h"
#include "core/ButtonData.h"
#include "core/DictionaryDocument.h"
#include "core/EngineDefine.h"
#include "engine/Format.h"
#include "engine/audio/AudioMixer.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frontend/HorizontalScrollSnap.h"
#include "frontend/LanguageScene.h"
#include "frontend/LevelScene.h"
#include "frontend/MapIconData.h"
#include "frontend/MenuScene.h"
#include "frontend/RateScene.h"
#include "frontend/RequestScene.h"
#include "frontend/SelectedButtonBirthYear.h"
#include "frontend/SplashScene.h"

namespace {

// Strips leading spaces only. A text of nothing but spaces makes find_first_not_of return npos, so
// erase takes the whole string and the result is empty, which is how the map checks recognise a
// caption without a value.
std::string Trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// Looks at the whole parent chain, so a label that is itself active under a hidden panel counts as
// not shown. An unset reference gives false as well instead of being dereferenced.
bool Shown(const Ref<Text>& t) { return t.Get() && t.Get()->gameObject()->activeInHierarchy(); }
bool Shown(const Ref<UiImage>& i) { return i.Get() && i.Get()->gameObject()->activeInHierarchy(); }

// Hands back a reference into the manager's own records, so a test that edits the entry edits what
// the map will read. Don't hold it across an assignment to Dictionary_LevelData, as in the cloud
// test.
DifficultyData& Entry(DataManager& dm, const std::string& level, const std::string& difficulty) {
    return dm.Dictionary_LevelData.at(level).Dictionary_DifficultyData.at(difficulty);
}

}  // namespace

using FrontEndScenes = FrontEndFixture;

// Drives both sides of the time-out with one hand-made manager: it stays disabled until the error
// is up, then is enabled so that the same splash can recover without being loaded again.
TEST_F(FrontEndScenes, AStartThatNeverReachesStartedShowsAndLogsTheErrorAndGoesOnWhenItLateStarts) {
    // The manager is built by hand here instead of through StartDataManager, because the test
    // needs it present but not yet started. It is kept across scene loads, so loading the splash
    // doesn't remove it.
    GameObject* holder = GameObject::Create("DataManager");
    holder->SetTag("DataManager");
    GameObject::DontDestroyOnLoad(holder);
    DataManager* dm = holder->AddComponent<DataManager>();
    // Must come before the first stepped frame. Once a frame had run with the component enabled,
    // its start could be under way and the time-out would not be reached.
    dm->SetEnabled(false);
    ASSERT_TRUE(world.LoadSceneNow("SplashScene"));
    SplashScene* splash = Controller<SplashScene>();
    ASSERT_TRUE(splash);
    // Sixty frames make one second, so 540 frames stop at 9 s and the 120 below bring it to 11 s,
    // one second either side of the 10 s limit named in the log line.
    world.StepFrames(60 * 9);
    EXPECT_FALSE(splash->isStartTimedOut()) << "no error before the time-out";
    world.StepFrames(60 * 2);
    ASSERT_TRUE(splash->isStartTimedOut());
    Text* error = splash->labelStartError.Get();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->gameObject()->activeInHierarchy());
    EXPECT_EQ(error->text, FrontEndScene::START_ERROR_TEXT);
    EXPECT_NE(LogText().find("the data manager has not started after 10 s"), std::string::npos) << LogText();
    // Timing out is not a way forward: the splash stays the active scene and goes on waiting,
    // which is what lets the late start below succeed.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "SplashScene");

    // A start that comes late after all hides the error, and the splash goes on.
    dm->SetEnabled(true);
    ASSERT_TRUE(StepUntil([&] { return splash->isStarted(); }, 10));
    EXPECT_FALSE(error->gameObject()->activeInHierarchy());
}

TEST_F(FrontEndScenes, AMissingMenuTextShowsItsKeyIsLoggedAndTheMenuStillOpens) {
    DataManager& dm = StartDataManager();
    // English is the language here, so no other table stands in for the key.
    ASSERT_TRUE(dm.Dictionary_Languages.Remove("LABEL_EXIT"));
    // The scene is loaded after the key is removed, because the captions are filled in while the
    // menu sets itself up.
    ASSERT_TRUE(world.LoadSceneNow("MenuScene"));
    MenuScene* menu = Controller<MenuScene>();
    ASSERT_TRUE(StepUntil([&] { return menu->isStarted(); }));
    world.StepFrames(60);
    // The key itself serves as the caption when the lookup fails. The Start caption is checked
    // beside it to show that one missing text leaves its neighbours alone.
    EXPECT_EQ(menu->label_Exit.Get()->text, "LABEL_EXIT");
    EXPECT_EQ(menu->label_StartGame.Get()->text, "Start game");
    EXPECT_NE(LogText().find("no text for \"LABEL_EXIT\""), std::string::npos) << LogText();
    // The set-up ran on to the end: the settings are in the controls and the option toggles act.
    EXPECT_TRUE(menu->isButtonPress);
    EXPECT_FLOAT_EQ(menu->SliderMusic.Get()->value(), dm.UserData.MusicVolume);
}

// The test changes one thing of each kind that the clearing touches, stores it, clears, and
// compares memory and store with snapshots taken before the changes.
TEST_F(FrontEndScenes, ClearingTheProgressKeepsTheCoinsHeldAndReloadsEveryRecordFromTheFirstStart) {
    DataManager& dm = StartDataManager();
    // These are copies, not references, so the edits below leave them as they were and they can
    // serve as the expected first-start state.
    const auto firstStartLevels = dm.Dictionary_LevelData;
    const auto firstStartUpgrades = dm.Dictionary_UpgradeStatus;
    // Guards the two begin() calls below, which need at least one upgrade kind, and keeps the
    // later comparison from passing on two empty tables.
    ASSERT_FALSE(firstStartUpgrades.empty());
    // A player with coins, an opened level, a bought upgrade, a chosen language and a level save.
    dm.UserData.Coins = 1234;
    // The coins were written straight into the field, so the test raises the modify flag itself
    // before saving. The level records below follow the same two steps.
    dm.ModifyUserData = true;
    dm.SaveUserData(false);
    dm.Dictionary_LevelData.at("Level 08").Status = "open";
    dm.ModifyUserDataLevels = true;
    dm.SaveUserDataLevels(false);
    // Has to be a reference: a copy would leave the manager's table untouched and the clearing
    // would have no bought upgrade to undo. Whichever upgrade comes first in the table will do.
    auto& kind = dm.Dictionary_UpgradeStatus.begin()->second;
    kind.begin()->second = "open";
    dm.SaveUserDataUpgradeStatus();
    store.SetString("LanguageSelected", "German");
    dm.SavePrefs("Save Game Level 01 medium Wave 002.xml", "<game/>");

    ASSERT_TRUE(world.LoadSceneNow("MenuScene"));
    MenuScene* menu = Controller<MenuScene>();
    ASSERT_TRUE(StepUntil([&] { return menu->isStarted(); }));
    // The handler is called directly and no frame is stepped afterwards, so the checks below also
    // require the clearing to be complete when the call returns.
    menu->ButtonClick_ClearProgress();

    EXPECT_EQ(dm.GetCoins(), 1234) << "the balance held before, not the first-start coins on top";
    EXPECT_EQ(dm.Dictionary_LevelData, firstStartLevels);
    EXPECT_EQ(dm.Dictionary_UpgradeStatus, firstStartUpgrades) << "the upgrade states are the first-start ones too";
    EXPECT_FALSE(store.HasKey("LanguageSelected"));
    EXPECT_FALSE(store.HasKey("Save Game Level 01 medium Wave 002.xml"));
    // What is stored reads back the same.
    dm.LoadUserData();
    // Reading both records back from the store checks what the clearing wrote there, which the
    // comparisons of the values in memory can't tell.
    dm.LoadUserDataLevels();
    EXPECT_EQ(dm.GetCoins(), 1234);
    EXPECT_EQ(dm.Dictionary_LevelData, firstStartLevels);

    // Once per visit: a second press changes nothing.
    EXPECT_TRUE(menu->btn_ClearProgress.Get()->IsDisableLook());
    dm.UserData.Coins = 50;
    menu->ButtonClick_ClearProgress();
    EXPECT_EQ(dm.GetCoins(), 50);
}

// Level 01 gets four different entries: medium complete, easy with an award only, hard shown but
// without award or score, and nightmare left not shown. The expected medals and captions below
// follow from these four states.
TEST_F(FrontEndScenes, TheMapListsEveryLevelOpensTheLevelAfterAScoreAndShowsTheChosenRecord) {
    DataManager& dm = StartDataManager();
    DifficultyData& medium = Entry(dm, "Level 01", "medium");
    medium.isDisplay = true;
    medium.Dictionary_Data["score"] = "1234567";
    medium.Dictionary_Data["health"] = "17";
    medium.Dictionary_Data["time"] = "3725.5";
    medium.Dictionary_Data["award"] = "3";
    DifficultyData& easy = Entry(dm, "Level 01", "easy");
    easy.isDisplay = true;
    easy.Dictionary_Data["award"] = "2";
    // A shown entry without an award shows the award read last for the icon.
    DifficultyData& hard = Entry(dm, "Level 01", "hard");
    hard.isDisplay = true;
    hard.Dictionary_Data.Remove("award");
    hard.Dictionary_Data.Remove("score");
    // The chosen level and difficulty are set before the scene loads, since the map takes its
    // opening selection from the user data.
    dm.UserData.SelectedDifficulty = "medium";
    dm.UserData.CurrentLevelName = "Level 01";

    ASSERT_TRUE(world.LoadSceneNow("LevelScene"));
    LevelScene* map = Controller<LevelScene>();
    ASSERT_TRUE(StepUntil([&] { return map->isInit; }));

    ASSERT_EQ(map->MapIconDataList.size(), 25u);
    std::vector<std::string> order;
    // The play order is the order of the dictionary, not that of the numbers in the names: Level
    // 01 is followed by Level 08, then Level 04, then Level 09.
    for (const auto& [key, level] : dm.Dictionary_LevelData) order.push_back(key);
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        MapIconData* icon = map->MapIconDataList[i].Get();
        EXPECT_EQ(icon->LevelName, order[i]);
        // The caption counts the place in the play order, so the icon of Level 08, at index 1,
        // reads "Level 2".
        EXPECT_EQ(icon->txtLevelName.Get()->text, "Level " + std::to_string(i + 1));
        EXPECT_EQ(icon->imgIcon.Get()->sprite.name, *dm.Dictionary_LevelData.at(order[i]).ImageName);
        // One pass opens the level after the one with a score, and no further.
        EXPECT_EQ(Shown(icon->imgLock), i >= 2) << "open: Level 01 and the level after it";
    }
    // Level 08 is second in the order and opens because Level 01 has a score. Level 08 has no
    // score of its own, so the third, Level 04, stays closed.
    EXPECT_EQ(*dm.Dictionary_LevelData.at("Level 08").Status, "open");
    EXPECT_EQ(*dm.Dictionary_LevelData.at("Level 04").Status, "close");

    MapIconData* first = map->MapIconDataList[0].Get();
    // The digits are grouped in threes with spaces. Trimming removes any padding in front, so the
    // check doesn't depend on its width.
    EXPECT_EQ(Trimmed(first->txtPointsValue.Get()->text), "1 234 567");
    EXPECT_EQ(first->txtHealthValue.Get()->text, "17");
    // 3725.5 s is 3600 + 120 + 5.5, so one hour, two minutes and five seconds; the half second is
    // cut off, not rounded up.
    EXPECT_EQ(first->txtTimeValue.Get()->text, "01:02:05");
    EXPECT_TRUE(Shown(first->imgBlack));
    // Award 2 gives silver and award 3 gold. The entries are read from easy to hard, so hard,
    // which has no award, carries on with the gold just read for medium.
    EXPECT_EQ(first->imgAwardEasy.Get()->sprite.name, map->sprite_AwardSilver);
    EXPECT_EQ(first->imgAwardMedium.Get()->sprite.name, map->sprite_AwardGold);
    EXPECT_EQ(first->imgAwardHard.Get()->sprite.name, map->sprite_AwardGold);
    EXPECT_FALSE(Shown(first->imgAwardNightmare)) << "an entry not shown has no medal";
    // Play depends on the chosen level being open, Continue on a saved wave. Level 01 is open but
    // has no save here, so the two buttons differ.
    EXPECT_TRUE(map->btnPlay.Get()->IsEnableLook());
    EXPECT_TRUE(map->btnContinue.Get()->IsDisableLook());

    // The hard record has no score: its caption shows without a value.
    map->ButtonClick_HARD();
    // Pressing a difficulty stores the choice in the user data and redraws the existing icons, so
    // the pointer to the first icon is still good for the checks that follow.
    EXPECT_EQ(dm.UserData.SelectedDifficulty, "hard");
    EXPECT_TRUE(Shown(first->txtPointsName));
    EXPECT_EQ(Trimmed(first->txtPointsValue.Get()->text), "");
    EXPECT_EQ(first->imgAwardHard.Get()->sprite.name, map->sprite_AwardGold);

    // A nightmare entry that is not shown hides every medal of the icon.
    map->ButtonClick_NIGHTMARE();
    for (const Ref<UiImage>* medal : {&first->imgAwardEasy, &first->imgAwardMedium, &first->imgAwardHard})
        EXPECT_FALSE(Shown(*medal));
}

TEST_F(FrontEndScenes, StoredNumbersThatAreNoNumbersReadAsZeroWithALogLineAndContinueNeedsBothKeys) {
    DataManager& dm = StartDataManager();
    DifficultyData& medium = Entry(dm, "Level 01", "medium");
    medium.isDisplay = true;
    medium.Dictionary_Data["score"] = "lots";
    dm.UserData.SelectedDifficulty = "medium";
    dm.UserData.CurrentLevelName = "Level 01";
    // Two keys work together: this one holds the number of the last saved wave, and the name built
    // with that number holds the save itself. Here the number is unreadable and no save exists.
    const std::string last = dm.GetLevelSaveName("Level 01") + EngineDefine::LAST_WAVE_SAVEGAME;
    dm.SavePrefs(last, "three");
    ASSERT_TRUE(world.LoadSceneNow("LevelScene"));
    LevelScene* map = Controller<LevelScene>();
    ASSERT_TRUE(StepUntil([&] { return map->isInit; }));

    MapIconData* first = map->MapIconDataList[0].Get();
    EXPECT_EQ(Trimmed(first->txtPointsValue.Get()->text), "") << "read as 0, which shows no digits";
    EXPECT_NE(LogText().find("\"lots\" is no whole number; read as 0"), std::string::npos) << LogText();
    EXPECT_NE(LogText().find("\"three\" is no whole number; read as 0"), std::string::npos) << LogText();
    EXPECT_TRUE(map->btnContinue.Get()->IsDisableLook());
    EXPECT_TRUE(*dm.Dictionary_LevelData.at("Level 08").Status == "close") << "a score that is no number opens nothing";

    // The first two flags say which of the two keys exists, the third whether Continue should be
    // enabled. A number without its save, or a save without its number, is not enough.
    struct Case {
        bool lastWave, save;
        bool enabled;
    };
    // The row with both keys has to stay last, because it leaves them in the store and the
    // Continue press after the loop relies on them.
    for (Case c : {Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.lastWave) + std::to_string(c.save));
        // Both keys are removed first so that a row doesn't inherit what the row before it stored.
        dm.DeletePrefs(last);
        dm.DeletePrefs(dm.GetLevelSaveName("Level 01", 3));
        if (c.lastWave) dm.SavePrefs(last, "3");
        if (c.save) dm.SavePrefs(dm.GetLevelSaveName("Level 01", 3), "<game/>");
        // Medium is already the chosen difficulty; pressing it again makes the map look up the
        // save keys afresh, which stepping frames is not relied on to do.
        map->ButtonClick_MEDIUM();
        EXPECT_EQ(map->btnContinue.Get()->IsEnableLook(), c.enabled);
    }
    // Continue hands the saved wave to the level.
    map->ButtonClick_Continue();
    // The request travels in two fields of the data manager, which outlives the change of scene.
    // The 3 comes from the last-wave key, not from the name of the save.
    EXPECT_TRUE(dm.isContinueLoadLevel);
    EXPECT_EQ(dm.WaveNumberLoadLevel, 3);
    ASSERT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() == "LoadScene"; }, 120));
}

TEST_F(FrontEndScenes, ACloudCopyThatArrivesAfterTheWaitIsReadAgainByTheMap) {
    DataManager& dm = StartDataManager();
    // The status is set by hand to a read in progress that nothing in the test finishes, so the
    // map has to give up waiting and build itself from the local records.
    dm.CloudStatus_UserDataLevels = CLOUD_STATUS::PROCESS_READ;
    ASSERT_TRUE(world.LoadSceneNow("LevelScene"));
    LevelScene* map = Controller<LevelScene>();
    ASSERT_TRUE(StepUntil([&] { return map->isInit; }));
    EXPECT_EQ(dm.CloudStatus_UserDataLevels, CLOUD_STATUS::ERROR) << "the wait ran out after its second";
    // No score is stored in this profile, so the second level, Level 08, is still locked. This is
    // the state that the late answer must change.
    ASSERT_TRUE(Shown(map->MapIconDataList[1].Get()->imgLock));

    // The answer comes: the cloud copy, with Level 08 open, replaces the level progress.
    std::string text = DictionaryDocument::Write(dm.Dictionary_LevelData);
    // Writing the records out and reading them back gives a separate set that has been through the
    // document format, as a received copy would, and editing it leaves the manager's records
    // alone.
    auto cloud = DictionaryDocument::Read<std::string, LevelData>(text);
    cloud.at("Level 08").Status = "open";
    dm.Dictionary_LevelData = cloud;
    dm.ModifyUserDataLevels = true;
    dm.SaveUserDataLevels(false);
    // The status changes last, when the new records are in place and stored, so a map that reacts
    // to it finds the complete data.
    dm.CloudStatus_UserDataLevels = CLOUD_STATUS::SUCCESS_READ;
    world.StepFrames(2);
    ASSERT_EQ(map->MapIconDataList.size(), 25u);
    EXPECT_FALSE(Shown(map->MapIconDataList[1].Get()->imgLock)) << "the map shows the records that arrived";
    // Counts the icons in the world instead of the list, because a list of 25 would not reveal old
    // icons left in the scene. Objects already being destroyed may still be listed for a while and
    // are left out.
    int icons = 0;
    for (GameObject* o : world.AllObjects())
        if (o->GetComponent<MapIconData>() && !o->IsDestroying()) ++icons;
    EXPECT_EQ(icons, 25) << "the icons of the first reading are gone";
    // Choosing a difficulty and leaving keeps the records that arrived.
    map->ButtonClick_EASY();
    map->ButtonClick_Back();
    // Loads from the store after both presses, so the check fails if the map wrote its earlier
    // copy of the records over the ones that arrived.
    dm.LoadUserDataLevels();
    EXPECT_EQ(*dm.Dictionary_LevelData.at("Level 08").Status, "open");
}

TEST_F(FrontEndScenes, TheLanguageSceneStartsOnTheStoredChoiceAndStoresOnlyATableName) {
    DataManager& dm = StartDataManager();
    // Three starting points: nothing stored falls back to English, a known table name selects
    // itself, and an unknown name selects nothing, which also keeps OK disabled.
    struct Case {
        const char* stored;
        std::vector<std::string> on;
    };
    for (const Case& c : {Case{nullptr, {"English"}}, Case{"Russian", {"Russian"}}, Case{"Klingon", {}}}) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        if (c.stored)
            store.SetString("LanguageSelected", c.stored);
        else
            store.DeleteKey("LanguageSelected");
        ASSERT_TRUE(world.LoadSceneNow("LanguageScene"));
        LanguageScene* scene = Controller<LanguageScene>();
        ASSERT_TRUE(StepUntil([&] { return scene->isStarted(); }));
        world.Step(1.0 / 60);
        std::vector<std::string> on;
        // The toggles are told apart by the names of their objects, which are the table names, so
        // the collected list compares directly with the expected one.
        for (const Ref<Toggle>& t : scene->ToggleList)
            if (t.Get()->isOn()) on.push_back(t.Get()->gameObject()->name());
        EXPECT_EQ(on, c.on);
        EXPECT_EQ(scene->btnOK.Get()->interactable(), !c.on.empty());
    }
    // The right-to-left captions are shaped, whatever the language.
    LanguageScene* scene = Controller<LanguageScene>();
    EXPECT_EQ(scene->ArabFix.Get()->text, DataManager::ConvertLanguageText("العربية"));
    // The loop ended on the unknown name, so no toggle is on and OK is disabled. Turning German on
    // and stepping a frame must enable it before OK is pressed.
    scene->Dictionary_Toggle.at("German").Get()->SetIsOn(true);
    world.Step(1.0 / 60);
    ASSERT_TRUE(scene->btnOK.Get()->interactable());
    scene->ButtonClick_OK();
    EXPECT_EQ(store.GetString("LanguageSelected"), "German");
    // The German table is already in use when the handler returns, before any frame has led on to
    // the splash.
    EXPECT_EQ(dm.GetText("LABEL_START_GAME"), "Spiel starten");
    ASSERT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() == "SplashScene"; }, 120));
}

TEST_F(FrontEndScenes, TheRateSceneGoesBackOnlyToAFrontEndSceneAndItsMailGoesToTheOpener) {
    DataManager& dm = StartDataManager();
    (void)dm;
    // The answer is a pointer to the button's handler, so one loop body can press a different
    // button in each row. A null link means that the answer must open nothing.
    struct Case {
        const char* stored;
        void (RateScene::*answer)();
        const char* next;
        const char* link;
    };
    // The improvement answer leads to the level map although the menu is stored, so the stored
    // name doesn't decide every answer. "Level 01" is a real scene, yet it is refused because it
    // is no front-end scene.
    for (const Case& c : {
             Case{"MenuScene", &RateScene::ButtonClick_QUESTIONS, "MenuScene", "?subject=Questions%20and%20suggestions&body="},
             Case{"MenuScene", &RateScene::ButtonClick_IMPROVEMENT, "LevelScene", "?subject=It%20needs%20improvement%20-%20"},
             Case{"MenuScene", &RateScene::ButtonClick_I_LIKE_IT, "MenuScene", "https://"},
             Case{nullptr, &RateScene::ButtonClick_NO_THANKS, "LevelScene", nullptr},
             // A stored name that is no front-end scene is never loaded, whatever it looks like.
             Case{"../../settings.db", &RateScene::ButtonClick_NO_THANKS, "LevelScene", nullptr},
             Case{"Level 01", &RateScene::ButtonClick_NO_THANKS, "LevelScene", nullptr},
         }) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        if (c.stored)
            store.SetString(EngineDefine::RATE_NEXT_SCENE, c.stored);
        else
            store.DeleteKey(EngineDefine::RATE_NEXT_SCENE);
        // The mark is removed before each load, so finding it set again shows that the scene sets
        // it while starting, before any answer is given.
        store.DeleteKey(EngineDefine::IS_RATE_GAME);
        // Links opened in an earlier row would otherwise be counted in this one, where one link or
        // none is expected.
        openedUrls.clear();
        ASSERT_TRUE(world.LoadSceneNow("RateScene"));
        RateScene* rate = Controller<RateScene>();
        ASSERT_TRUE(StepUntil([&] { return rate->isStarted(); }));
        EXPECT_EQ(store.GetInt(EngineDefine::IS_RATE_GAME), 1);
        (rate->*c.answer)();
        // The answer only begins the change of scene, so frames have to run until another scene is
        // active. The rate pointer must not be used after that.
        ASSERT_TRUE(StepUntil([&] { return SceneManager::ActiveSceneName() != "RateScene"; }, 120));
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.next);
        if (c.link) {
            ASSERT_EQ(openedUrls.size(), 1u);
            EXPECT_NE(openedUrls[0].find(c.link), std::string::npos) << openedUrls[0];
        } else {
            EXPECT_TRUE(openedUrls.empty());
        }
    }
}

TEST_F(FrontEndScenes, TheRequestSceneListsTheYearsStoresTheAnswersAndStartsWithoutAPreviousYear) {
    StartDataManager();
    ASSERT_TRUE(world.LoadSceneNow("RequestScene"));
    RequestScene* request = Controller<RequestScene>();
    ASSERT_TRUE(StepUntil([&] { return request->isStarted(); }));
    world.Step(1.0 / 60);
    // The year is taken from the device service instead of the system clock, so the expected list
    // rests on the same source as the device facts the game is given.
    const int year = services->Device().Year();
    std::vector<std::string> years;
    for (Transform* child : request->ContentBirthYearButtons.Get()->transform().children())
        years.push_back(child->gameObject().name());
    // Both ends are included: in 2024 the list would run from 1900 to 2020, which is 2020 - 1900 +
    // 1 = 121 buttons.
    ASSERT_EQ(static_cast<int>(years.size()), year - 4 - 1900 + 1);
    EXPECT_EQ(years.front(), "1900");
    EXPECT_EQ(years.back(), std::to_string(year - 4));
    // The height is reckoned from the current year, not from the number of buttons: in 2024 it
    // would be 124 * 17.5 = 2170.
    EXPECT_FLOAT_EQ(request->ContentBirthYearButtons.Get()->sizeDelta.y, (year - 1900) * 17.5f);

    // Confirming without a year stores only the gender.
    SelectedButtonBirthYear::BirthYear = 0;
    // BirthYear is static and outlives the scene, which is why it is reset above. Zero stands for
    // no choice, so no birth-year key is written.
    request->ButtonClick_OK();
    EXPECT_EQ(store.GetString("reqGender"), "Unknown");
    EXPECT_FALSE(store.HasKey("reqBirthYear"));
    ASSERT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() == "SplashScene"; }, 120));

    // A second visit: the year buttons of the first are gone, and none counts as chosen.
    ASSERT_TRUE(world.LoadSceneNow("RequestScene"));
    // The controller is fetched again because the one from the first visit belonged to a scene
    // that is gone; the same holds for the content and its buttons.
    request = Controller<RequestScene>();
    ASSERT_TRUE(StepUntil([&] { return request->isStarted(); }));
    world.Step(1.0 / 60);
    // btnPrev is static too. It has to be empty on a new visit, or the first press would deal with
    // a button of the earlier scene.
    EXPECT_EQ(SelectedButtonBirthYear::btnPrev.Get(), nullptr);
    Transform& content = request->ContentBirthYearButtons.Get()->transform();
    // Returns null when no button bears the name, and the callers below use the result unchecked,
    // so the years they ask for must be in the list.
    auto button = [&](const std::string& name) {
        for (Transform* child : content.children())
            if (child->gameObject().name() == name) return child->gameObject().GetComponent<Button>();
        // The cast gives this return the same type as the one in the loop; a bare nullptr has a
        // type of its own and the lambda's return type could not be deduced.
        return static_cast<Button*>(nullptr);
    };
    // Two years are pressed in turn so that the second press meets a previous button and has to
    // replace the first choice.
    button("1990")->Select();
    button("1984")->Select();
    EXPECT_EQ(SelectedButtonBirthYear::BirthYear, 1984);
    EXPECT_EQ(SelectedButtonBirthYear::btnPrev.Get()->gameObject()->name(), "1984");
    request->Gender_Female.Get()->SetIsOn(true);
    request->ButtonClick_OK();
    EXPECT_EQ(store.GetString("reqGender"), "Female");
    EXPECT_EQ(store.GetString("reqBirthYear"), "1984");
}

TEST_F(FrontEndScenes, FourFingersOrTheKeysOneToFourOpenTheChosenLockedLevelAndReportIt) {
    // Input is given the address of this local object, so it must be detached again before the
    // test ends.
    InputState input;
    input.SetScreenSize(1280, 720);
    Input::SetState(&input);
    // Touches land inside a frame, after its input has begun, as the game loop delivers them.
    std::vector<int> landing;
    // Runs at the start of each frame and captures both locals by reference. BeginFrame has to
    // come before the touches for them to count as new in that frame, and the list is emptied so
    // that a finger lands once, though it stays down afterwards.
    world.AddFrameStartHook([&input, &landing] {
        input.BeginFrame(1.f / 60);
        for (int finger : landing) input.TouchDown(finger, {200.f + 100 * finger, 600});
        landing.clear();
    });
    RemoteConfigApp::AnalitycsConfig.le_engine_CheatCode = true;
    DataManager& dm = StartDataManager();
    dm.UserData.CurrentLevelName = "Level 04";
    ASSERT_TRUE(world.LoadSceneNow("LevelScene"));
    LevelScene* map = Controller<LevelScene>();
    ASSERT_TRUE(StepUntil([&] { return map->isInit; }));
    // currentItem counts from one while MapIconDataList counts from zero, so Level 04, the third
    // level in the play order, is item 3 here and index 2 below.
    ASSERT_EQ(map->PanelScroll.Get()->currentItem, 3) << "the map starts on the current level";
    EXPECT_TRUE(map->btnPlay.Get()->IsDisableLook());

    // Three keys are not the gesture.
    for (KeyCode key : {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3}) input.KeyDown(key);
    // The three keys are not released after these frames, so the fourth one pressed below
    // completes the set of four held together.
    world.StepFrames(3);
    EXPECT_EQ(*dm.Dictionary_LevelData.at("Level 04").Status, "close");
    input.KeyDown(KeyCode::Alpha4);
    world.StepFrames(2);
    EXPECT_EQ(*dm.Dictionary_LevelData.at("Level 04").Status, "open");
    EXPECT_TRUE(dm.ModifyUserDataLevels);
    // The lock disappears and Play becomes available on the map as it stands, without the scene
    // being loaded again.
    EXPECT_FALSE(Shown(map->MapIconDataList[2].Get()->imgLock));
    EXPECT_TRUE(map->btnPlay.Get()->IsEnableLook());
    // Keys still held would mix with the touches of the next gesture, so everything is released
    // and two frames let the map see it.
    input.ReleaseAll();
    world.StepFrames(2);

    // On the next locked level, four fingers with one just landing.
    map->SelectedLevel("Level 09");
    landing = {0, 1, 2};
    world.StepFrames(2);
    EXPECT_EQ(*dm.Dictionary_LevelData.at("Level 09").Status, "close") << "three fingers are not the gesture";
    // Only the new finger is listed: 0, 1 and 2 are still down from before, so this makes four.
    landing = {3};
    world.StepFrames(2);
    EXPECT_EQ(*dm.Dictionary_LevelData.at("Level 09").Status, "open");
    input.ReleaseAll();
    Input::SetState(nullptr);

    // The lambda is called on the spot, which closes the file at once and lets the text be const.
    // The whole file is read, as both unlocks are expected in it.
    const std::string events = [&] {
        std::ifstream in(dir / "profile" / "analytics" / "engine-analytics.jsonl");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    EXPECT_NE(events.find("\"CheatCode\""), std::string::npos) << events;
    // The number reported is the place in the play order, not the one in the name: Level 04 is
    // third and Level 09 fourth.
    EXPECT_NE(events.find("\"UnlockLevel\":3"), std::string::npos) << events;
    EXPECT_NE(events.find("\"UnlockLevel\":4"), std::string::npos) << events;
}

TEST_F(FrontEndScenes, TheSupportPanelCarriesTheHiddenFieldsSilencesTheMusicAndRestoresBothWhenItCloses) {
    DataManager& dm = StartDataManager();
    // A mixer of its own: the test has no sound device.
    AudioMixer mixer;
    // The volume parameters are set up on the mixer before the manager is given it, so they exist
    // when the manager first sets a volume.
    DataManager::ExposeVolumeParameters(mixer);
    dm.AudioMixerMaster = &mixer;
    ASSERT_TRUE(world.LoadSceneNow("MenuScene"));
    MenuScene* menu = Controller<MenuScene>();
    ASSERT_TRUE(StepUntil([&] { return menu->isStarted(); }));
    IHelpDesk& desk = services->HelpDesk();
    // The help desk takes some frames to become ready, and the support button below is pressed
    // only after that.
    ASSERT_TRUE(StepUntil([&] { return desk.Status() == HelpDeskStatus::Initialized; }, 30)) << "the menu starts the help desk";

    // Not signed in to the games service: sixteen fields, without the player's name.
    std::vector<std::pair<std::int64_t, std::string>> fields = menu->SupportFields();
    ASSERT_EQ(fields.size(), 16u);
    const DeviceFacts& facts = services->Device().Facts();
    EXPECT_EQ(fields[0].first, MenuScene::SUPPORT_FIELD_IDS[0]);
    EXPECT_EQ(fields[2].second, services->Device().DeviceId());
    // The identifier at index 3 belongs to the player's name. With that field left out, the later
    // ones move up by one, so fields[3] carries identifier 4.
    EXPECT_EQ(fields[3].first, MenuScene::SUPPORT_FIELD_IDS[4]) << "the player-name field is left out";
    Vec2 aspect = AspectRatio::GetAspectRatio(facts.screenWidth, facts.screenHeight);
    EXPECT_EQ(fields[3].second, ToStringInvariant(aspect.x) + ":" + ToStringInvariant(aspect.y));
    EXPECT_EQ(fields[4].second, std::to_string(dm.GetCoins()));
    EXPECT_EQ(fields[15].second, std::to_string(facts.systemMemoryMB));

    // Taken just before the press, so the check after closing compares with the orientation the
    // player really had and not with a fixed value.
    const ScreenOrientation before = services->Device().Orientation();
    menu->ButtonClick_SUPPORT();
    EXPECT_EQ(desk.CurrentUserName(), services->Device().DeviceId()) << "identified by the device";
    EXPECT_EQ(services->Device().Orientation(), ScreenOrientation::Portrait);
    // The dump is how the test reads the level in decibels that the music is set to, which is
    // separate from the volume kept in the user data.
    nlohmann::json state;
    dm.DumpState(state);
    EXPECT_FLOAT_EQ(state["musicVolumeDecibels"].get<float>(), DataManager::VolumeToDecibels(0));
    // The panel closes (nothing sent): the orientation and the music come back.
    world.StepFrames(5);
    EXPECT_EQ(services->Device().Orientation(), before);
    // The dump is a snapshot, so it has to be taken again after the panel closes; the earlier one
    // still holds the silenced level.
    dm.DumpState(state);
    EXPECT_FLOAT_EQ(state["musicVolumeDecibels"].get<float>(), DataManager::VolumeToDecibels(dm.UserData.MusicVolume));
    // The mixer is a local object and the manager outlives this function, so the pointer is
    // cleared before the mixer goes.
    dm.AudioMixerMaster = nullptr;
}
