// The strike base's values and charge law, the kind managers' free reload and charge-up, and the
// strike manager's owned lists and buttons, in a working test level.
#include "StrikeFixture.h"

#include "strikes/StrikeDataCheck.h"

// Follows two clocks: the charge of an owned strike, which raises its level period by period, and
// the countdown of a kind's manager, which gives a free strike. Both run in steps of 0.02 s and
// stand still while the game is paused or the first wave is still to come. Around them the tests
// follow a strike from its data row through creation, pick-up, owned list and button label to the
// save and back. The table tests on plain functions need no level; the others step the fixture's
// level and read the result afterwards.
TEST(StrikeChargeLaw, ThePeriodGrowsByTwoPointThreeFiveAPowerPerLevel) {
    struct Case {
        int level;
        float factor;
    };
    // 2.35 to the power of 3 is 12.977875, so a base of 30 s grows to about 389.3 s at level 3;
    // level 0 keeps the 30 s.
    for (Case c : {Case{0, 1}, Case{1, 2.35f}, Case{3, 12.977875f}}) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(StrikeBase::ChargePeriod(30, c.level), 30 * c.factor, 1e-3f);
    }
}

TEST_F(StrikeLevelTest, ANewStrikeHasLevelZeroAndAFullPeriodARestoredOneKeepsItsTimeLeft) {
    AirStrike* fresh = Owned<AirStrike>("STRIKE_AIRSTRIKE");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isInit);
    EXPECT_EQ(fresh->UpgradeLevel, 0);
    EXPECT_FLOAT_EQ(fresh->FireReloadTimeTotal, 30);
    EXPECT_NEAR(fresh->FireReloadTimeLeft, 30, 0.05f) << "its first charge step may have run";

    // As a restore sets it before the first frame.
    StrikeBase* restored = strikes->CreateStrike("STRIKE_AIRSTRIKE");
    restored->UpgradeLevel = 2;
    restored->FireReloadTimeLeft = 3.5f;
    Steps(1);
    // 30 × 2.35 × 2.35 = 165.675 s, although only 3.5 s of it are left.
    EXPECT_FLOAT_EQ(restored->FireReloadTimeTotal, StrikeBase::ChargePeriod(30, 2));
    EXPECT_NEAR(restored->FireReloadTimeLeft, 3.5f, 0.05f) << "keeps its time (less the charge step it may have had)";
}

TEST_F(StrikeLevelTest, ChargeLevelsRiseOnlyWhileOwnedWorkingAndAfterTheFirstWave) {
    // True means the first wave is still to come, which holds the charge back.
    level->isFirstWave = true;
    AirStrike* strike = Owned<AirStrike>("STRIKE_AIRSTRIKE");
    ASSERT_NE(strike, nullptr);
    // 40 s, longer than the whole first period of 30 s, so a clock that ran would have reached
    // level 1.
    Steps(2000);
    EXPECT_EQ(strike->UpgradeLevel, 0) << "nothing counts before the first wave";
    EXPECT_FLOAT_EQ(strike->FireReloadTimeLeft, 30);
    level->isFirstWave = false;
    // 30 s of working time: level 1, a period 2.35 times as long.
    Steps(1502);
    EXPECT_EQ(strike->UpgradeLevel, 1);
    EXPECT_NEAR(strike->FireReloadTimeTotal, 70.5f, 1e-3f);
    Work(false);
    // 100 s of paused steps, more than the 70.5 s the second period needs.
    Steps(5000);
    EXPECT_EQ(strike->UpgradeLevel, 1) << "a paused game does not charge";
    Work(true);
    // 70.5 s are 3525 steps; two more cover the rounding of the division and the step on which the
    // level rises.
    Steps(static_cast<int>(70.5f / 0.02f) + 2);
    EXPECT_EQ(strike->UpgradeLevel, 2);
    // The button shows the oldest strike's charge: level 2 and a bit of the third period.
    EXPECT_EQ(Label("STRIKE_AIRSTRIKE", 2).back(), '%');
    // stoi stops at the percent sign. Each full level counts 100, so level 2 with a begun period
    // reads 200 or a little more.
    EXPECT_GE(std::stoi(Label("STRIKE_AIRSTRIKE", 2)), 200);

    // The charge raises power, radius and bomb count just before launch.
    strike->UpgradeStrike(static_cast<float>(strike->UpgradeLevel));
    // At level 2 the power is 200 × (1 + 2) = 600, the radius 2.5 × (1 + 0.2) = 3 and the bomb
    // count 5 + 2 = 7.
    EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["Power"], 200 * 3);
    EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["FireRadiusWeapon"], 2.5f * 1.2f);
    EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["MaxBomb"], 5 + 2);
}

TEST_F(StrikeLevelTest, TheUpgradeLawOfTheAirStrikeByLevel) {
    AirStrike* strike = Owned<AirStrike>("STRIKE_AIRSTRIKE");
    struct Case {
        int level;
        float power, radius, bombs;
    };
    // The same strike is upgraded in turn, which shows that every upgrade starts from the default
    // values: level 3 after level 1 gives 800, where stacking on the 400 would give 1600.
    for (Case c : {Case{0, 200, 2.5f, 5}, Case{1, 400, 2.75f, 6}, Case{3, 800, 3.25f, 8}}) {
        SCOPED_TRACE(c.level);
        strike->UpgradeStrike(static_cast<float>(c.level));
        EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["Power"], c.power);
        EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["FireRadiusWeapon"], c.radius);
        EXPECT_FLOAT_EQ(strike->Dictionary_CurrentValue["MaxBomb"], c.bombs);
    }
}

// Leaves the level before its first wave, so that the test itself decides when the countdown may
// start.
struct BeforeFirstWaveTest : StrikeLevelTest {
    bool FirstWaveCalled() const override { return false; }
};

TEST_F(BeforeFirstWaveTest, TheFreeReloadCountsWorkingTimeAfterTheFirstWaveAndGivesOneStrike) {
    StrikeManager* kind = KindManager("STRIKE_AIRSTRIKE");
    ASSERT_NE(kind, nullptr);
    Steps(5);
    EXPECT_FLOAT_EQ(kind->ReloadTimeLeft, 90);
    EXPECT_EQ(Label("STRIKE_AIRSTRIKE", 2), "01:30");
    Steps(1000);
    EXPECT_FLOAT_EQ(kind->ReloadTimeLeft, 90) << "before the first wave nothing counts";
    level->isFirstWave = false;
    // 500 steps are 10 s, which brings the 90 s down to 80.
    Steps(500);
    EXPECT_NEAR(kind->ReloadTimeLeft, 80, 0.05f);
    EXPECT_EQ(Label("STRIKE_AIRSTRIKE", 2), "01:20");
    Work(false);
    Steps(3000);
    EXPECT_NEAR(kind->ReloadTimeLeft, 80, 0.05f) << "a paused game keeps the countdown";
    Work(true);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 0);
    // The free strike comes as soon as less than a second is left: after 89 s in all.
    Steps(static_cast<int>(79 / 0.02f) - 5);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 0);
    Steps(10);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 1);
    EXPECT_EQ(Label("STRIKE_AIRSTRIKE", 1), "1");
    EXPECT_FLOAT_EQ(kind->ReloadTimeLeft, 0);
    // 60 s with a strike owned: the countdown rests at 0 and gives no second one.
    Steps(3000);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 1) << "held at 0 while one is owned";
    // Using it starts a new full countdown.
    StrikeBase* first = strikes->FirstOwned("STRIKE_AIRSTRIKE");
    // Leaving the owned list is what counts as use here; the strike is not launched.
    strikes->StartRoutine(strikes->DeleteStrikeBase(first));
    Steps(2);
    EXPECT_NEAR(kind->ReloadTimeLeft, 90, 0.05f);
}

TEST(StrikeCountdownLabels, MinutesAndSecondsCutTowardZero) {
    struct Case {
        float left;
        const char* text;
    };
    // 125.7 s are 2 minutes and 5.7 seconds, and the fraction is dropped: 02:05. In the same way
    // 59.9 stays 00:59 and does not round up to a minute.
    for (Case c : {Case{125.7f, "02:05"}, Case{59.9f, "00:59"}, Case{30, "00:30"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrikeManager::CountdownText(c.left), c.text);
    }
    EXPECT_EQ(StrikeManager::ChargeText(0, 0), "0%");
    // The first argument is the charged part of the running period, the second the level: (2 +
    // 0.25) × 100 = 225.
    EXPECT_EQ(StrikeManager::ChargeText(0.25f, 2), "225%");
}

TEST_F(StrikeLevelTest, OwnedListsCountTheButtonAndPointItAtTheOldest) {
    StrikeBase* a = Owned("STRIKE_AIRSTRIKE");
    StrikeBase* b = Owned("STRIKE_AIRSTRIKE");
    Owned("STRIKE_AIRSTRIKE");
    EXPECT_EQ(Label("STRIKE_AIRSTRIKE", 1), "3");
    ButtonData* button = Button("STRIKE_AIRSTRIKE");
    EXPECT_TRUE(button->btn->IsInteractable());
    ButtonSendMessage* relay = button->gameObject()->GetComponent<ButtonSendMessage>();
    // The button sends its message to the oldest strike, so the next one must take over as soon as
    // that leaves the list.
    EXPECT_EQ(relay->Target.Get(), a);
    strikes->StartRoutine(strikes->DeleteStrikeBase(a));
    Steps(1);
    EXPECT_EQ(Label("STRIKE_AIRSTRIKE", 1), "2");
    EXPECT_EQ(relay->Target.Get(), b);
    // A kind nobody knows gives null, so a caller has to check the result.
    EXPECT_EQ(strikes->CreateStrike("STRIKE_NO_SUCH_KIND"), nullptr);
}

TEST_F(StrikeLevelTest, AnOwnedStrikeThatIsDestroyedReadsAsGoneAndEveryWalkSkipsIt) {
    StrikeBase* a = Owned("STRIKE_AIRSTRIKE");
    StrikeBase* b = Owned("STRIKE_AIRSTRIKE");
    // Destroyed without being taken off the owned list first, so its entry has to be passed over
    // by whoever reads the list.
    GameObject::Destroy(a->gameObject());
    Steps(2);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 1);
    EXPECT_EQ(strikes->FirstOwned("STRIKE_AIRSTRIKE"), b);
    // The charge walk and the save walk go on over it.
    Steps(200);
    EXPECT_LT(b->FireReloadTimeLeft, 30);
    GameObject::Destroy(b->gameObject());
    Steps(2);
    strikes->UpdateUI("STRIKE_AIRSTRIKE");
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 0);
    // With nobody left the label is empty text, not a zero.
    EXPECT_EQ(Label("STRIKE_AIRSTRIKE", 1), "");
    EXPECT_FALSE(Button("STRIKE_AIRSTRIKE")->btn->IsInteractable());
}

TEST_F(StrikeLevelTest, AKindTheLevelDoesNotOfferIsLockedAndAStrikeOfItUnlocksItsButton) {
    ButtonData* artillery = Button("STRIKE_ARTILLERY");
    ASSERT_NE(artillery, nullptr);
    EXPECT_TRUE(artillery->isLock);
    ButtonData* air = Button("STRIKE_AIRSTRIKE");
    EXPECT_FALSE(air->isLock);
    EXPECT_FALSE(air->btn->IsInteractable()) << "offered, none owned: disabled";
    // Owning a strike is enough to make the button usable, even for a kind the level had locked.
    Owned("STRIKE_ARTILLERY");
    EXPECT_TRUE(artillery->btn->IsInteractable());
}

TEST_F(StrikeLevelTest, APickUpOfAKindWithoutTemplateAndARefreshWithoutManagerAreSkippedWithALogLine) {
    strikes->CreateStrikeBonus("STRIKE_AIRSTRIKE", {1, 1});
    Steps(1);
    EXPECT_EQ(All<StrikeBonusClick>().size(), 1u);
    // With no templates left, the next pick-up has nothing to be made from.
    strikes->Dictionary_ClickBonusStrikeTemplate = {};
    Log::SetQuiet(true);
    EXPECT_NO_THROW(strikes->CreateStrikeBonus("STRIKE_AIRSTRIKE", {1, 1}));
    Steps(1);
    EXPECT_EQ(All<StrikeBonusClick>().size(), 1u) << "no second pick-up";
    // A button whose kind has no manager (and so no owned list).
    Owned("STRIKE_AIRSTRIKE");
    // Gives the label a known text, so that the refresh without a list can be seen to leave it
    // alone.
    EXPECT_EQ(Label("STRIKE_AIRSTRIKE", 1), "1");
    strikes->Dictionary_StrikeCreatedList = {};
    EXPECT_NO_THROW(strikes->UpdateUI("STRIKE_AIRSTRIKE"));
    Log::SetQuiet(false);
    EXPECT_EQ(Label("STRIKE_AIRSTRIKE", 1), "1") << "left as it was";
}

TEST_F(StrikeLevelTest, APickUpCollectsItselfAfterSevenSecondsOfWorkingTimeOnceAndNotInOptions) {
    strikes->CreateStrikeBonus("STRIKE_AIRSTRIKE", {2, 2});
    Steps(1);
    std::vector<StrikeBonusClick*> bonus = All<StrikeBonusClick>();
    ASSERT_EQ(bonus.size(), 1u);
    level->isOptions = true;
    // A press while the options are open must not mark the pick-up as pressed, or it could not be
    // collected later.
    bonus[0]->ButtonHandler();
    EXPECT_FALSE(bonus[0]->isPress) << "the options panel is open";
    Managers::isGameWork();
    Steps(1000);
    EXPECT_EQ(All<StrikeBonusClick>().size(), 1u) << "options time does not count";
    level->isOptions = false;
    Work(true);
    // Seven seconds are 350 steps: after 340 the pick-up still waits, after 20 more it has
    // collected itself.
    Steps(340);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 0);
    Steps(20);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 1);
    EXPECT_TRUE(All<StrikeBonusClick>().empty()) << "the whole pick-up went";
}

TEST(StrikeRowCheck, RowsThatWouldChargeEveryStepFlyAwayOrHurtNobodyAreRefused) {
    struct Case {
        const char* name;
        float value;
        bool pass;
    };
    for (Case c : {Case{"FireReload", 0, false}, Case{"FireReload", -1, false}, Case{"FireReload", 0.5f, true},
                   Case{"Velosity", 0, true}, Case{"Velosity", 12, true}, Case{"FireRadiusWeapon", 0, false},
                   Case{"FireRadiusWeapon", 2, true}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        StrikeData row;
        // A valid reload first, so that the field under test is the only possible reason for a
        // refusal; the reload cases overwrite it.
        row.Dictionary_Data["FireReload"] = 30;
        row.Dictionary_Data[c.name] = c.value;
        std::string error;
        EXPECT_EQ(StrikeDataCheck::CheckRow(row, nullptr, error), c.pass) << error;
    }
    // A negative speed does not read as a table number: its text alone is left, and refused.
    StrikeData row;
    row.Dictionary_Data["FireReload"] = 30;
    StrikeDataCheck::TextRow text;
    text["Velosity"] = "-5";
    std::string error;
    // Passes the text of the row along with its numbers: the numbers alone have no speed entry
    // that could be refused.
    EXPECT_FALSE(StrikeDataCheck::CheckRow(row, &text, error));
    EXPECT_NE(error.find("Velosity"), std::string::npos);
}

TEST_F(StrikeLevelTest, TheShippedRowsPassAndABadRowIsLeftOutOfTheManager) {
    EXPECT_TRUE(strikes->Dictionary_StrikeData.Contains("STRIKE_AIRSTRIKE"));
    EXPECT_TRUE(strikes->Dictionary_StrikeData.Contains("STRIKE_ARTILLERY")) << "speed 0: a stationary launcher";
    // Changes the text tables only; the strike manager was filled earlier, so the check below
    // works on a fresh local copy of the rows.
    dataManager->Dictionary_StrikeData["STRIKE_AIRSTRIKE"]["FireReload"] = "0";
    dataManager->Dictionary_StrikeData["STRIKE_EMP"]["Velosity"] = "-3";
    OrderedMap<std::string, StrikeData> rows;
    dataManager->CopyDictionaryStrikeData(rows);
    Log::SetQuiet(true);
    // Removes the bad rows from the map it is given and returns how many went; the text table is
    // needed to see the negative speed.
    EXPECT_EQ(StrikeDataCheck::RemoveBadRows(rows, &dataManager->Dictionary_StrikeData), 2);
    Log::SetQuiet(false);
    EXPECT_FALSE(rows.Contains("STRIKE_AIRSTRIKE"));
    EXPECT_FALSE(rows.Contains("STRIKE_EMP"));
    EXPECT_TRUE(rows.Contains("STRIKE_NUCLEAR"));
}

TEST_F(StrikeLevelTest, HealthAndMoneyPacksActAtOnceAndLeaveNothingOwned) {
    const int health = level->GetHealth(), money = level->GetMoney();
    Log::SetQuiet(true);
    strikes->CreateStrike("STRIKE_PLAYER_HEALTH");
    strikes->CreateStrike("STRIKE_PLAYER_MONEY_ADS");
    Steps(1);
    Log::SetQuiet(false);
    EXPECT_EQ(level->GetHealth(), health + 5);
    EXPECT_EQ(level->GetMoney(), money + 100);
    // One step for the packs to act and one more until their objects are gone.
    Steps(1);
    EXPECT_EQ(GameObject::Find("STRIKE_PLAYER_HEALTH(Clone)"), nullptr);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_PLAYER_HEALTH"), 0);
}

TEST_F(StrikeLevelTest, TheSaveRecordsOwnedStrikesWithLevelsAndTimesAndTheRestoreGivesThemBack) {
    StrikeBase* a = Owned("STRIKE_AIRSTRIKE");
    StrikeBase* b = Owned("STRIKE_AIRSTRIKE");
    a->UpgradeLevel = 2;
    a->FireReloadTimeLeft = 40.5f;
    b->UpgradeLevel = 3;
    b->FireReloadTimeLeft = 7.25f;
    // The kind's countdown is part of the record too: it is saved as 0 and compared after the
    // restore.
    KindManager("STRIKE_AIRSTRIKE")->ReloadTimeLeft = 0;
    Work(false);  // a continued level starts paused: nothing charges
    const std::vector<StrikeSaveRecord> saved = strikes->GetStrikes();
    ASSERT_EQ(saved.size(), StrikeTemplates::AimedKinds().size()) << "one record per kind manager";
    EXPECT_EQ(saved[0].name, "STRIKE_AIRSTRIKE");
    ASSERT_EQ(saved[0].items.size(), 2u);
    EXPECT_EQ(saved[0].items[1].UpgradeLevel, 3);

    // The strikes of the level that was left are gone; the restore makes them again.
    GameObject::Destroy(a->gameObject());
    GameObject::Destroy(b->gameObject());
    Steps(1);
    // A value unlike the saved one, so that the 0 found later must come from the record.
    KindManager("STRIKE_AIRSTRIKE")->ReloadTimeLeft = 55;
    for (const StrikeSaveRecord& record : saved) EXPECT_TRUE(strikes->RestoreStrike(record));
    Steps(2);
    EXPECT_FLOAT_EQ(KindManager("STRIKE_AIRSTRIKE")->ReloadTimeLeft, 0);
    const EngineStrike::OwnedList* list = strikes->Owned("STRIKE_AIRSTRIKE");
    ASSERT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 2);
    // The order of the list is checked as well as its size, because the button serves the oldest
    // strike first.
    const StrikeBase* first = (*list)[0].Get();
    const StrikeBase* second = (*list)[1].Get();
    EXPECT_EQ(first->UpgradeLevel, 2);
    EXPECT_FLOAT_EQ(first->FireReloadTimeLeft, 40.5f);
    EXPECT_NEAR(first->FireReloadTimeTotal, StrikeBase::ChargePeriod(30, 2), 1e-3f);
    EXPECT_EQ(second->UpgradeLevel, 3);
    EXPECT_FLOAT_EQ(second->FireReloadTimeLeft, 7.25f);
    EXPECT_EQ(Label("STRIKE_AIRSTRIKE", 1), "2");
    StrikeSaveRecord unknown;
    unknown.name = "STRIKE_NO_MANAGER";
    // A record of a kind without a manager is refused with false and does not throw.
    EXPECT_FALSE(strikes->RestoreStrike(unknown));
}

TEST_F(StrikeLevelTest, ADroppedBonusCountsAndLeavesAPickUpOrDuringAReplayGivesTheStrike) {
    strikes->DropStrikeBonus("STRIKE_AIRSTRIKE", {3, 3}, false);
    Steps(1);
    EXPECT_EQ(strikes->WeaponBonusCount, 1);
    EXPECT_EQ(All<StrikeBonusClick>().size(), 1u);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 0);
    // The last argument marks a replay: the strike is owned at once, without a pick-up that
    // somebody would have to press.
    strikes->DropStrikeBonus("STRIKE_AIRSTRIKE", {3, 3}, true);
    Steps(1);
    EXPECT_EQ(strikes->WeaponBonusCount, 2);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 1);
}

TEST_F(StrikeLevelTest, AnAimIsRefusedOnABuildableCellAndEverywhereWithoutAGrid) {
    AirStrike* strike = Owned<AirStrike>("STRIKE_AIRSTRIKE");
    const Vec2 road{-12, 4}, field{-4.5f, -1.5f};
    Buildable(field);
    // The result is true when the point is refused, so false means that the strike may be aimed
    // there.
    EXPECT_FALSE(strike->CheckSetBomberOnMap(road, 2.5f)) << "a clear cell takes the strike";
    EXPECT_TRUE(strike->CheckSetBomberOnMap(field, 2.5f)) << "a cell a tower may stand on refuses it";
    // A point whose cell lies outside the grid counts as clear.
    EXPECT_FALSE(strike->CheckSetBomberOnMap({500, 500}, 2.5f));
    // Without grid data no cell can be judged, and refusing is the answer; a point outside an
    // existing grid is let through instead.
    data->BinaryGrid.clear();
    EXPECT_TRUE(strike->CheckSetBomberOnMap(road, 2.5f)) << "no grid: every point refused";
}

TEST_F(StrikeLevelTest, APointerThatEntersAPickUpAndPressesItGetsOneStrike) {
    strikes->CreateStrikeBonus("STRIKE_AIRSTRIKE", {2, 2});
    Steps(1);
    std::vector<StrikeBonusClick*> bonus = All<StrikeBonusClick>();
    ASSERT_EQ(bonus.size(), 1u);
    PointerEventData pointer;
    bonus[0]->OnPointerEnter(pointer);
    // Entering and pressing both reach the same pick-up, yet together they may give one strike
    // only.
    bonus[0]->OnPointerDown(pointer);
    Steps(1);
    EXPECT_EQ(strikes->OwnedCount("STRIKE_AIRSTRIKE"), 1);
    EXPECT_TRUE(All<StrikeBonusClick>().empty());
}

TEST_F(StrikeLevelTest, TheCoinGiftAddsCoinsBetweenItsBoundsToTheBalanceOnly) {
    dataManager->Dictionary_StrikeData["STRIKE_PLAYER_COINS"]["MinCoins"] = "10";
    dataManager->Dictionary_StrikeData["STRIKE_PLAYER_COINS"]["MaxCoins"] = "20";
    // Emptied and copied again, because the manager holds its own copy of the rows and would not
    // see the changed bounds.
    strikes->Dictionary_StrikeData.clear();
    dataManager->CopyDictionaryStrikeData(strikes->Dictionary_StrikeData);
    // The amount is drawn at random, so the bounds are tried twenty times; the balance is read
    // anew before each gift.
    for (int i = 0; i < 20; ++i) {
        const int before = dataManager->UserData.Coins;
        const int money = level->GetMoney();
        strikes->CreateStrike("STRIKE_PLAYER_COINS");
        Steps(1);
        const int gift = dataManager->UserData.Coins - before;
        EXPECT_GE(gift, 10);
        EXPECT_LE(gift, 20);
        EXPECT_EQ(level->GetMoney(), money) << "coins, not level money";
    }
    EXPECT_FALSE(dataManager->ModifyUserData) << "the item neither marks nor saves the player data";
}
