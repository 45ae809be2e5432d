/*
 * Starts shipped levels and small levels built by the tests, then checks what set-up leaves
 * behind: money, health, waves, difficulty, roads, panels and graphics. Inputs such as the
 * player's options, remote factors and web answers are put in place first, because set-up reads
 * them while the level starts. StartLevel then steps the world until the level runs or the step
 * limit is reached, and the results are read from the level and its data. Tests that go through
 * several levels fetch these objects again after a load, since a new scene brings new ones.
 */
#include <algorithm>

#include "engine/EventBus.h"
#include "engine/Time.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "tests/level/LevelSceneFixture.h"

namespace {

// The own waves of the small test levels. A level that uses them reports a start count of 5,
// against 9 for a fetched file.
const std::string kOwnWaves = Wave(1, Group("Soldier_4", "line1"));

// The same road with another curve: a fetched file is told from the level's own by its start count.
std::string FetchedWaves(const std::string& road = "Road 1") {
    // The road goes into both the wave and the file's road entry, so "Road 9" gives a well-formed
    // file whose one fault is that the level has no such road.
    return WaveFile(Wave(1, Group("Soldier_4", "line1"), road), road,
                    "dcount=\"1\" dcountpow=\"2\" dintervalpow=\"2\" startcount=\"9\" startinterval=\"1\" "
                    "endinterval=\"0.1\"");
}

struct LevelSetupTest : LevelSceneTest {
    // at() throws if the road has no generator, so a level whose waves were not read fails the
    // test and does not yield a default number.
    float StartCount() {
        return level()->_DictionaryWaveGeneratorList.at("Road 1")->START_COUNT;
    }
};

}  // namespace

TEST_F(LevelSetupTest, TheGameLevelsStartWithTheirMoneyFullHealthAndTheFirstWaveWaiting) {
    struct Case {
        const char* level;
        int money;
        size_t roads;
        // These defaults serve the rows that name no waves or factor: Level 01 expects 10 waves
        // and 0.7, while Level 71 a overrides them with 12 and 0.8.
        int waves = 10;
        float medium = 0.7f;  // the wave file's medium factor
    };
    const std::vector<Case> cases = {
        Case{"Level 01", 80, 1},           Case{"Level 08", 85, 3},           Case{"Level 04", 120, 3},
        Case{"Level 09", 100, 3},          Case{"Level 21", 110, 3},          Case{"Level 30", 100, 3, 10, 0.75f},
        Case{"Level 71 a", 100, 3, 12, 0.8f}, Case{"Level 24", 20, 3, 12, 0.8f}, Case{"Level 16", 50, 2, 10, 0.8f},
        Case{"Level 05", 100, 3, 10, 0.78f}, Case{"Level 22", 200, 4, 10, 0.8f}, Case{"Level 35", 250, 3, 12, 0.82f},
        Case{"Level 51", 300, 4, 12, 0.84f}, Case{"Level 06", 100, 2},         Case{"Level 23", 200, 3, 12, 0.86f},
        Case{"Level 07", 150, 3, 12, 0.88f}, Case{"Level 15", 120, 4, 12, 0.94f}};
    std::vector<std::string> tested;
    for (const Case& c : cases) tested.push_back(c.level);
    // Vectors compare position by position and the cases are not in name order, hence the sort. A
    // shipped level without a case, or a case listed twice, makes the two lists differ.
    std::sort(tested.begin(), tested.end());
    EXPECT_EQ(tested, LevelSceneKeys()) << "every shipped level is one of the cases";
    for (Case c : cases) {
        SCOPED_TRACE(c.level);
        // The levels follow one another in the same world, so these checks also show that nothing
        // carries over: the money total, for example, must equal the new level's start money and
        // not a running sum.
        ASSERT_TRUE(world.LoadSceneNow(c.level));
        ASSERT_TRUE(StartLevel());
        EngineLevel* l = level();
        EXPECT_FALSE(l->isLevelBroken) << l->LevelBrokenMessage;
        // The level map and the level end know the level by its row of the level list.
        EXPECT_TRUE(Managers::dataManager->Dictionary_LevelData.Find(c.level)) << "a row in the level list";
        EXPECT_EQ(l->CurrentLevelName, c.level);
        EXPECT_EQ(l->GetMoney(), c.money);
        EXPECT_EQ(l->MoneyTotal, c.money);
        EXPECT_EQ(l->GetHealth(), 20);
        EXPECT_EQ(l->HealthSpent, 0);
        EXPECT_EQ(l->CurrentWave, 1);
        EXPECT_EQ(l->NextWave, 1);
        EXPECT_EQ(l->AllWaves, c.waves);
        EXPECT_TRUE(l->isFirstWave);
        EXPECT_TRUE(l->isButtonWaveFlicker);
        EXPECT_FALSE(l->isPause);
        EXPECT_TRUE(Managers::isGameWork_cached);
        // A road has one wave generator and one path entry, so both maps must have as many entries
        // as the level has roads; Level 22 expects 4 in each.
        EXPECT_EQ(l->_DictionaryWaveGeneratorList.size(), c.roads);
        EXPECT_EQ(data()->DictionaryPathLevel.size(), c.roads);
        EXPECT_EQ(data()->BinaryGrid.size(), 131073u) << "the baked placement grid";
        EXPECT_FLOAT_EQ(l->CurrentlevelDifficultyValue, c.medium) << "medium, from the wave file";
        EXPECT_EQ(l->Dictionary_SoundExplosionCountMax.at(UNIT_TYPE::TOWER), 25);
        EXPECT_EQ(l->Dictionary_SoundExplosionCountMax.at(UNIT_TYPE::TANK), 5);
        EXPECT_EQ(l->Dictionary_SoundExplosionCount.size(), 10u);
        // Long enough for a wave that starts by itself to show, either in the history or as a
        // created enemy.
        Steps(300);
        EXPECT_TRUE(l->WaveStartHistory.empty()) << "the first wave waits for the player";
        EXPECT_EQ(l->CreatedUnitEnemyCount, 0);
    }
}

TEST_F(LevelSetupTest, TheSelectedDifficultyChoosesTheLevelsFactor) {
    struct Case {
        const char* difficulty;
        float factor;
    };
    // "extreme" ends at the neutral factor 1, which is also the value for "hard". The factor alone
    // could not tell them apart, so the selected name is checked as well.
    for (Case c : {Case{"easy", 0.5f}, Case{"medium", 0.8f}, Case{"hard", 1.f}, Case{"nightmare", 1.5f},
                   Case{"extreme", 1.f}}) {
        SCOPED_TRACE(c.difficulty);
        // The choice has to be stored before the level starts, because set-up copies it into the
        // level and picks the factor by it.
        StartDataManager()->UserData.SelectedDifficulty = c.difficulty;
        LoadTestLevel(std::string("Difficulty ") + c.difficulty, {LongGroundRoad()}, WaveFile(kOwnWaves));
        ASSERT_TRUE(StartLevel());
        EXPECT_EQ(level()->SelectedDifficulty, c.difficulty);
        EXPECT_FLOAT_EQ(level()->CurrentlevelDifficultyValue, c.factor);
    }
}

TEST_F(LevelSetupTest, ARemoteEntryOfTheLevelReplacesOnlyTheFactorsItNames) {
    OrderedMap<std::string, float> factors;
    factors.Add("difficultyhard", 1.5f);
    factors.Add("3", 2.f);
    // The entry is found by the level's name, so it must equal the name given to LoadTestLevel and
    // be present before the start.
    RemoteConfigApp::Dictionary_LevelDifficulty.Add("Remote Level", factors);
    LoadTestLevel("Remote Level", {LongGroundRoad()}, WaveFile(kOwnWaves));
    ASSERT_TRUE(StartLevel());
    EXPECT_FLOAT_EQ(level()->remote_config_difficultyhard, 1.5f);
    // Factors that the entry does not name stay at 1. The dictionary checked below takes both keys
    // as they are, "difficultyhard" and "3", hence its size of 2.
    EXPECT_FLOAT_EQ(level()->remote_config_difficultyeasy, 1);
    EXPECT_FLOAT_EQ(level()->remote_config_difficultymedium, 1);
    EXPECT_FLOAT_EQ(level()->remote_config_difficultynightmare, 1);
    EXPECT_EQ(level()->Dictionary_RemoteConfigWaveDifficulty.size(), 2u);
    EXPECT_FLOAT_EQ(level()->Dictionary_RemoteConfigWaveDifficulty.at("3"), 2);
}

TEST_F(LevelSetupTest, AFetchedWaveFileIsUsedOnlyWhenItReadsAsAWaveFileOfTheLevel) {
    const std::string url = "https://waves.example/level.xml";
    struct Case {
        const char* what;
        WebResponse answer;
        bool hang;
        float startCount;
        const char* logged;
    };
    // Only the good answer leads to a start count of 9. The others fall back to the level's own 5
    // and log one error, whose text tells the reasons apart. The last case holds a good answer
    // that never arrives, so it is the time limit that rejects it.
    const Case cases[] = {
        {"a good answer", Answer(FetchedWaves()), false, 9, nullptr},
        {"a failed fetch", {false, 0, "", WebFetchFailure::Certificate, "certificate not trusted"}, false, 5,
         "fetch failed (certificate not trusted)"},
        {"an empty answer", Answer(""), false, 5, "the answer is empty"},
        {"not a wave file", Answer("<html><body>Bad gateway</body></html>"), false, 5, "root element is \"html\""},
        {"another level's roads", Answer(FetchedWaves("Road 9")), false, 5, "not a road of the level"},
        {"no answer at all", Answer(FetchedWaves()), true, 5, "no answer after 40 s"},
    };
    Log::SetQuiet(true);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fetch->answers = {{url, c.answer}};
        fetch->hang = c.hang;
        // Cleared for each case, so the comparison below proves exactly one request for this
        // level, with no retry after a failure.
        fetch->requested.clear();
        // The count runs on through the whole test, so a case is judged by how much it adds: one
        // for a fallback, none for the good answer.
        int errors = Log::ErrorCount();
        LoadTestLevel("Fetch " + std::to_string(++n), {LongGroundRoad()}, WaveFile(kOwnWaves), url);
        // The step limit is raised because the unanswered request holds set-up back until its 40 s
        // have passed.
        ASSERT_TRUE(StartLevel(3000)) << "set-up never waits for ever";
        EXPECT_EQ(fetch->requested, std::vector<std::string>{url});
        EXPECT_FLOAT_EQ(StartCount(), c.startCount);
        EXPECT_EQ(level()->_DictionaryWaveGeneratorList.size(), 1u) << "one file's generators, not both";
        if (c.logged) {
            EXPECT_EQ(Log::ErrorCount(), errors + 1);
            EXPECT_NE(Log::LastError().find(c.logged), std::string::npos) << Log::LastError();
            EXPECT_NE(Log::LastError().find("the level's own wave file is used"), std::string::npos);
        } else {
            EXPECT_EQ(Log::ErrorCount(), errors);
        }
    }
}

TEST_F(LevelSetupTest, AContinueWhoseSaveCannotBeRestoredStartsAFreshLevel) {
    Log::SetQuiet(true);
    DataManager* dm = StartDataManager();
    // The same two fields that a press on a saved-waves row sets. No save is stored for this
    // level, so restoring wave 4 must fail and set-up has to go on as for a new game.
    dm->isContinueLoadLevel = true;
    dm->WaveNumberLoadLevel = 4;
    std::vector<GameObject*> panels;
    LoadTestLevel("Continue Level", {LongGroundRoad()}, WaveFile(kOwnWaves), "", [&](DataLevel&, EngineLevel& l) {
        for (Ref<GameObject>* panel : {&l.hud.Panel_Strike, &l.hud.Panel_Up, &l.hud.Panel_Down_Towers, &l.hud.Panel_Down}) {
            GameObject* o = GameObject::Create("Panel");
            // Hidden beforehand, so that finding them active after the start proves that set-up
            // showed them.
            o->SetActive(false);
            *panel = o;
        }
        // Left as created, not hidden like the others, since the test expects set-up to hide this
        // one.
        l.hud.Panel_Down_Options = GameObject::Create("Panel_Down_Options");
    });
    dm->UserData.EnableCanvasAnimate = false;
    ASSERT_TRUE(StartLevel());
    EngineLevel* l = level();
    EXPECT_NE(Log::LastError().find("saved wave 4 cannot be restored"), std::string::npos) << Log::LastError();
    EXPECT_FALSE(l->isLoadingGame);
    EXPECT_EQ(l->NextWave, 1);
    EXPECT_TRUE(l->isFirstWave);
    EXPECT_FALSE(l->isPause) << "not paused as a restored level would be";
    EXPECT_TRUE(Managers::isGameWork_cached);
    for (Ref<GameObject>* panel : {&l->hud.Panel_Strike, &l->hud.Panel_Up, &l->hud.Panel_Down_Towers, &l->hud.Panel_Down})
        EXPECT_TRUE((*panel)->activeSelf()) << "the fresh level's panels";
    EXPECT_FALSE(l->hud.Panel_Down_Options->activeSelf());
}

TEST_F(LevelSetupTest, ABrokenRoadRefusesTheLevelWithAClearMessage) {
    struct Case {
        const char* what;
        std::vector<TestRoad> roads;
        const char* message;
    };
    // Lanes are counted from 0 in the messages, so the short second lane is "lane 1". One
    // unreadable point discards its whole lane: "north" among four points leaves 0, not 3.
    const Case cases[] = {
        {"unknown road kind", {{"Road 1", static_cast<PATH_TYPE>(7), {"0;-1|0;0|0;10|0;11"}}},
         "road \"Road 1\" has an unknown road kind"},
        {"three points", {{"Road 1", PATH_TYPE::GROUND, {"0;-1|0;0|0;10|0;11", "0;0|0;10|0;11"}}},
         "road \"Road 1\": lane 1 has 3 points, at least 4 are needed"},
        {"a lane that does not read", {{"Road 1", PATH_TYPE::GROUND, {"0;-1|north|0;10|0;11"}}},
         "road \"Road 1\": lane 0 has 0 points"},
        {"no lane", {{"Road 1", PATH_TYPE::GROUND, {}}}, "road \"Road 1\" has no lane"},
        {"two roads of one name", {LongGroundRoad(), LongGroundRoad()}, "two roads are named \"Road 1\""},
    };
    Log::SetQuiet(true);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadTestLevel("Broken " + std::to_string(++n), c.roads, WaveFile(kOwnWaves));
        // A refused level never reports a completed start, so running through the 200 steps is the
        // expected outcome. The level object still exists afterwards and carries the message.
        EXPECT_FALSE(StartLevel(200));
        EngineLevel* l = level();
        EXPECT_TRUE(l->isLevelBroken);
        EXPECT_NE(l->LevelBrokenMessage.find(c.message), std::string::npos) << l->LevelBrokenMessage;
        EXPECT_NE(l->LevelBrokenMessage.find("cannot be played"), std::string::npos);
        EXPECT_EQ(Log::LastError(), l->LevelBrokenMessage);
        EXPECT_FALSE(Managers::isGameWork());
        // No generators are built for a refused level, although its wave file is a good one, so no
        // wave could start on a broken road.
        EXPECT_TRUE(l->_DictionaryWaveGeneratorList.empty());
    }
}

TEST_F(LevelSetupTest, MoneyHealthAndScoreGoThroughTheirOperationsAndLabels) {
    // The labels must be there before StartLevel, because set-up writes the first money and health
    // texts into them.
    LoadTestLevel("Money Level", {LongGroundRoad()}, WaveFile(kOwnWaves), "", [](DataLevel&, EngineLevel& l) {
        l.hud.label_Money = GameObject::Create("label_Money")->AddComponent<Text>();
        l.hud.label_Health = GameObject::Create("label_Health")->AddComponent<Text>();
    });
    ASSERT_TRUE(StartLevel());
    EngineLevel* l = level();
    const std::string money = l->GetLangText("MONEY");
    const std::string health = l->GetLangText("HEALTH");
    ASSERT_NE(money, "MONEY") << "the language table's text";
    EXPECT_EQ(l->GetMoney(), 50) << "a level the start-money table does not list";
    EXPECT_EQ(l->hud.label_Money->text, money + "50");

    // Setting an amount counts in full towards the total, not just the difference: 50 from set-up
    // plus 80 gives 130, although the player now holds 80.
    l->SetMoney(80);
    EXPECT_EQ(l->GetMoney(), 80);
    EXPECT_EQ(l->MoneyTotal, 130) << "set-up's 50, then 80 again";
    EXPECT_EQ(l->hud.label_Money->text, money + "80");
    l->AddMoney(0);
    EXPECT_EQ(l->MoneyTotal, 130);
    // The balance may go below zero: 80 - 150 = -70. The label keeps showing 80 until a positive
    // amount arrives; adding 100 then gives 30 and rewrites it.
    l->AddMoney(-150);
    EXPECT_EQ(l->GetMoney(), -70);
    EXPECT_EQ(l->MoneyTotal, 130) << "spending adds nothing";
    EXPECT_EQ(l->hud.label_Money->text, money + "80") << "a negative amount leaves the label";
    l->AddMoney(100);
    EXPECT_EQ(l->hud.label_Money->text, money + "30");

    EXPECT_EQ(l->hud.label_Health->text, health + " 20");
    l->AddHealth(3);
    EXPECT_EQ(l->hud.label_Health->text, health + " 23") << "above the full health";
    // The stored health is not cut off at zero: 2 - 5 = -3, while the label shows 0. The spent
    // total takes the whole damage of 5, not just the 2 that were left.
    l->SetHealth(2);
    l->SubHealth(5);
    EXPECT_EQ(l->GetHealth(), -3);
    EXPECT_EQ(l->HealthSpent, 5);
    EXPECT_EQ(l->hud.label_Health->text, health + " 0") << "no health left shows 0, not the last value";
    EXPECT_TRUE(l->isGameOver);
    EXPECT_FALSE(l->_StartEngine.IsRunning()) << "the defeat stops the wave loop";
    EXPECT_TRUE(l->isOptions) << "and opens the options";
    EXPECT_FALSE(Managers::isGameWork_cached);
    // After the defeat the health stays at -3 and the spent total still grows, 5 + 3 = 8. The
    // defeat must run once, because a second run would close the options again.
    l->SubHealth(3);
    EXPECT_EQ(l->GetHealth(), -3) << "once lost, damage changes only the total";
    EXPECT_EQ(l->HealthSpent, 8);
    EXPECT_TRUE(l->isOptions) << "no second defeat toggles the options back";

    // The flag is read whenever a label is written, so it takes effect at the next change without
    // a new start. It reverses the health text but not the money text.
    Managers::dataManager->isConvertLanguageText = true;
    l->SetHealth(20);
    EXPECT_EQ(l->hud.label_Health->text, "20 " + health) << "right to left";
    l->AddMoney(1);
    EXPECT_EQ(l->hud.label_Money->text, money + "31") << "the money text stays first";

    l->AddScore(7);
    EXPECT_EQ(l->scores, 7);
    // A call advances the counter and returns the new number, so the first call after the start
    // gives 2 and the next 3. The flame and smoke counters still begin at 2, as they share nothing
    // with the enemy one.
    EXPECT_EQ(l->GetOrderSortingLayerUnitEnemy(), 2);
    EXPECT_EQ(l->GetOrderSortingLayerUnitEnemy(), 3);
    EXPECT_EQ(l->GetOrderSortingLayerParticleFlame(), 2) << "each counter on its own";
    EXPECT_EQ(l->GetOrderSortingLayerParticleSmoke(), 2);
}

TEST_F(LevelSetupTest, WithMaxScaleTheBlackSideBarsCoverWhatLiesBeyondTheMapsEdges) {
    for (bool maxScale : {false, true}) {
        SCOPED_TRACE(maxScale);
        DataManager* dm = StartDataManager();
        dm->UserData.MaxScale = maxScale;
        ASSERT_TRUE(world.LoadSceneNow("Level 01"));
        ASSERT_TRUE(StartLevel());
        // The map is centred on x = 0, so its edges lie at minus and plus half its width.
        const float half = data()->MapSize.x / 2;
        for (const Ref<GameObject>* bar : {&level()->hud.LineBlackLeft, &level()->hud.LineBlackRight}) {
            ASSERT_TRUE(*bar);
            // The bars exist with either setting and just their active state changes, so their
            // position and size are checked while they are hidden too.
            EXPECT_EQ((*bar)->activeInHierarchy(), maxScale);
            const SpriteRenderer* r = (*bar)->GetComponent<SpriteRenderer>();
            ASSERT_NE(r, nullptr);
            const float x = (*bar)->transform().position().x, w = (*bar)->transform().localScale().x;
            const bool left = bar == &level()->hud.LineBlackLeft;
            // The position is the bar's centre and the scale its width. With a map 20 wide, a left
            // bar 20 wide centred at -20 has its inner edge at -20 + 10 = -10, which is the map's
            // left edge.
            EXPECT_NEAR(left ? x + w / 2 : x - w / 2, left ? -half : half, 1e-4f) << "it starts at the map's edge";
            EXPECT_GE(w, data()->MapSize.x);
            EXPECT_GE((*bar)->transform().localScale().y, data()->MapSize.y);
        }
    }
}

TEST_F(LevelSetupTest, TheGraphicsOptionsApplyInALevelThatStartsBeforeTheDataManager) {
    // The player's options, stored by an earlier run.
    DataManager* earlier = StartDataManager();
    earlier->UserData.TreesAlpha = 0.5f;
    earlier->UserData.EnableWater = false;
    earlier->ModifyUserData = true;
    earlier->SaveUserData(false);
    GameObject::Destroy(earlier->gameObject());
    // One step lets the destruction take effect, so that the tag lookup finds no manager and the
    // level scene has to make its own.
    world.Step(0.02);
    ASSERT_FALSE(GameObject::FindWithTag("DataManager"));

    // The level scene opened directly: its registry makes the data manager, whose start-up comes
    // only after the level data's first frame.
    ASSERT_TRUE(world.LoadSceneNow("Level 01"));
    GameObject* made = GameObject::FindWithTag("DataManager");
    ASSERT_TRUE(made);
    DataManager* dm = made->GetComponent<DataManager>();
    // Disabling the new manager holds back its start-up while the level data goes through its
    // first frames, which fixes the order this test is about.
    dm->SetEnabled(false);
    Steps(3);
    ASSERT_NE(dm->status(), ManagerStatus::Started);
    GameObject* trees = data()->SpriteTrees.Get();
    ASSERT_TRUE(trees);
    // The same renderers are read again after the manager has started, so the change of alpha must
    // reach trees that are already in the scene.
    auto renderers = trees->GetComponentsInChildren<SpriteRenderer>(true);
    ASSERT_FALSE(renderers.empty());
    EXPECT_FLOAT_EQ(renderers.front()->color.a, 1) << "nothing to apply yet";

    dm->SetEnabled(true);
    ASSERT_TRUE(StartLevel());
    EXPECT_FLOAT_EQ(dm->UserData.TreesAlpha, 0.5f);
    EXPECT_FLOAT_EQ(renderers.front()->color.a, 0.5f);
    // The plain water shows that the stored options reached the level data even though the manager
    // started after it.
    EXPECT_EQ(data()->SpriteWater->spriteName(), "level_water_plain_Level 01");
}

TEST_F(LevelSetupTest, ThePlayersGraphicsOptionsApplyToTheTreesAndTheWater) {
    struct Case {
        float treesAlpha;
        bool water;
        bool treesShown;
        float alpha;
    };
    // An alpha of 0 switches the trees object off and leaves its colour at 1, whereas 0.5 keeps
    // the object active and fades the colour. The water setting varies along with it and selects
    // one of two sprites.
    for (Case c : {Case{1, true, true, 1}, Case{0.5f, false, true, 0.5f}, Case{0, true, false, 1}}) {
        SCOPED_TRACE(c.treesAlpha);
        DataManager* dm = StartDataManager();
        dm->UserData.TreesAlpha = c.treesAlpha;
        dm->UserData.EnableWater = c.water;
        ASSERT_TRUE(world.LoadSceneNow("Level 01"));
        ASSERT_TRUE(StartLevel());
        GameObject* trees = data()->SpriteTrees.Get();
        ASSERT_TRUE(trees);
        EXPECT_EQ(trees->activeSelf(), c.treesShown);
        // The argument includes inactive objects. Without it the case with alpha 0 would find no
        // renderers, since its trees object is switched off.
        auto renderers = trees->GetComponentsInChildren<SpriteRenderer>(true);
        ASSERT_FALSE(renderers.empty());
        EXPECT_FLOAT_EQ(renderers.front()->color.a, c.alpha);
        EXPECT_EQ(renderers.front()->color.r, 1) << "the colour keeps its red, green and blue";
        ASSERT_TRUE(data()->SpriteWater);
        EXPECT_EQ(data()->SpriteWater->spriteName(), c.water ? "level_water_Level 01" : "level_water_plain_Level 01");
    }
}
