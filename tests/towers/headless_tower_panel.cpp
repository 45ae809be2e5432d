// The right tower panel: selection, the value lines and prices, the target modes and priority
// slots, upgrading and selling, pressed where a player presses them.
#include <gtest/gtest.h>

#include "TowerPanelFixture.h"
#include "engine/scene/LineRenderer.h"

namespace {

using P = SEARCH_TARGET_PRIMARY;
using M = SEARCH_TARGET_TYPE;

// One selection of a fresh stage 0 tower fills the whole panel, and each part is then read back:
// name, value lines, prices, buttons, priority slots and mode caption.
TEST_F(TowerPanelTest, SelectingATowerShowsItsNameValuesAndPrices) {
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    ASSERT_EQ(gun->UpgradeStage, 0);
    EXPECT_FALSE(manager->rightPanelIsEnable());
    Select(gun);
    EXPECT_TRUE(manager->rightPanelIsEnable());
    EXPECT_EQ(manager->selectedTower.Get(), gun);
    EXPECT_EQ(TextOf(manager->labelTowerName), "Machine gun");
    // The values are read from the tower and only the wording and order are fixed here, so a
    // change of balance does not break the test. The upgrade time is cut to whole seconds.
    const std::string expected = "Damage: " + Text2(gun->CurrentValue("Power")) + "\nRange: " +
                                 Text2(gun->CurrentValue("FireRadius")) + "\nReload: " +
                                 Text2(gun->CurrentValue("FireReload")) + "\nUpgrade time: " +
                                 std::to_string(static_cast<int>(gun->GetTowerUpgradeTime(0))) + " sec";
    EXPECT_EQ(TextOf(manager->labelTowerInfo), expected);
    // The sale pays 70 % of the price: 0.7 x 20 = 14.
    EXPECT_EQ(TextOf(manager->labelSale), "Sell $14");
    EXPECT_EQ(TextOf(manager->labelUpgrade), "Upgrade $20");
    EXPECT_TRUE(Interactable(manager->button_Upgrade));
    EXPECT_TRUE(Interactable(manager->button_Sale));
    EXPECT_FALSE(Interactable(manager->button_HellFire)) << "no hell fire at stage 0";
    EXPECT_EQ(TextOf(manager->labelActivate), "Hell fire 0 %");
    // One slot per priority entry, each with its kind's icon.
    ASSERT_EQ(gun->SearchTargetTypeList.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ButtonData* slot = manager->BtnTargetPriorityList[i].Get();
        EXPECT_TRUE(Shown(slot));
        EXPECT_EQ(slot->img->sprite.name, manager->TargetPriorityIcon(gun->SearchTargetTypeList[i]));
        EXPECT_TRUE(slot->img->enabled());
    }
    // The panel shows the caption of the tower's mode on its one live mode button.
    EXPECT_TRUE(manager->button_Optimal->interactable());
    EXPECT_FALSE(manager->button_Weak->interactable());
    EXPECT_TRUE(manager->labelOptimal->enabled());
    EXPECT_FALSE(manager->labelWeak->enabled());
    EXPECT_EQ(TextOf(manager->labelOptimal), "Optimal");

    // A press on the bare map's behalf closes the panel and deselects.
    manager->rightPanelHide();
    EXPECT_FALSE(manager->rightPanelIsEnable());
    EXPECT_EQ(manager->selectedTower.Get(), nullptr);
}

TEST_F(TowerPanelTest, TheLastStageShowsNoUpgradeButtonOrUpgradeLine) {
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    // The stage is set by hand, without running any upgrade, and before Select, because the panel
    // is filled on selection.
    gun->UpgradeStage = gun->MaximumUpgradeStage;
    Select(gun);
    EXPECT_FALSE(manager->button_Upgrade->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(manager->labelUpgrade), "");
    EXPECT_EQ(TextOf(manager->labelTowerInfo).find("Upgrade time"), std::string::npos);
    // 448 is 70 % of 640, which is 20 doubled five times. This agrees with 14 at stage 0 and 28 at
    // stage 1.
    EXPECT_EQ(TextOf(manager->labelSale), "Sell $448");
    EXPECT_EQ(TextOf(manager->labelProgressUpgrade), "0%") << "progress is shown from stage 1 on";
}

TEST_F(TowerPanelTest, TheUpgradeLineCutsTheSecondsAndRightToLeftPutsNumbersFirst) {
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    gun->Dictionary_CurrentValue["UpgradeTimeDefaultSec"] = 6.45f;  // 12.9 s to stage 1
    Select(gun);
    const std::string& info = TextOf(manager->labelTowerInfo);
    // 12.9 seconds must show as 12; rounding would give 13.
    EXPECT_NE(info.find("\nUpgrade time: 12 sec"), std::string::npos) << info;
    dataManager->isConvertLanguageText = true;
    // The language flag changes nothing on a panel already filled, so the text has to be written
    // again.
    manager->ShowTowerInfo();
    // rfind with position 0 matches only at the very start, so this checks that the text begins
    // with the number and then the caption.
    EXPECT_EQ(TextOf(manager->labelTowerInfo).rfind(Text2(gun->CurrentValue("Power")) + " Damage:\n", 0), 0u)
        << TextOf(manager->labelTowerInfo);
    EXPECT_NE(TextOf(manager->labelTowerInfo).find("sec 12 Upgrade time:"), std::string::npos);
    EXPECT_EQ(TextOf(manager->labelActivate), "% 0 Hell fire");
    dataManager->isConvertLanguageText = false;
}

TEST_F(TowerPanelTest, TappingTheSelectedTowerKeepsItsCirclesAndAnotherTakesThem) {
    Tower* a = Built("TOWER_MACHINE_GUN", {0, 0});
    Tower* b = Built("TOWER_MACHINE_GUN", {6, 0});
    // A line that does not exist counts as not shown, so the lambda can be used on a tower whose
    // circles were never made.
    auto shown = [](const Ref<LineRenderer>& line) { return line && line->gameObject()->activeSelf(); };
    Select(a);
    manager->rightPanelHide();
    Select(a);
    // This second Select taps the tower that is already selected; it must not switch the panel or
    // the circles off.
    Select(a);
    EXPECT_TRUE(manager->rightPanelIsEnable());
    EXPECT_TRUE(shown(a->radarLine));
    EXPECT_TRUE(shown(a->radarLineBase));
    // Paused, the old tower keeps its footprint circle (every footprint shows while paused).
    level->isPause = true;
    Select(b);
    EXPECT_EQ(manager->selectedTower.Get(), b);
    EXPECT_FALSE(shown(a->radarLine));
    EXPECT_TRUE(shown(a->radarLineBase));
    level->isPause = false;
    // With the pause over, the tower that loses the selection loses both circles, unlike the
    // paused change above, where only the range circle went.
    Select(a);
    EXPECT_FALSE(shown(b->radarLine));
    EXPECT_FALSE(shown(b->radarLineBase));
}

TEST_F(TowerPanelTest, TheUpgradeButtonFollowsTheMoneyAndThePrice) {
    struct Case {
        const char* what;
        int money;
        const char* kind;
        bool enabled;
        bool shown;
    };
    const Case cases[] = {
        {"money equal to the price", 20, "TOWER_MACHINE_GUN", true, true},
        {"one short of the price", 19, "TOWER_MACHINE_GUN", false, true},
        {"a kind with no price", 10000, "TOWER_UNPRICED", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
        // The kind is renamed after building, so the tower itself is an ordinary gun and only the
        // price lookup fails. With 10000 in hand, money cannot be the cause.
        gun->UnitName = c.kind;
        // Set after Built, so neither the purchase nor the refund of the previous round counts
        // towards the case.
        level->SetMoney(c.money);
        Log::SetQuiet(true);
        Select(gun);
        Log::SetQuiet(false);
        EXPECT_EQ(Interactable(manager->button_Upgrade), c.enabled);
        EXPECT_EQ(manager->button_Upgrade->gameObject()->activeSelf(), c.shown);
        manager->rightPanelHide();
        // The tower is sold and given time to disappear, because the next round builds on the same
        // spot.
        gun->sellTower();
        Steps(20);
    }
}

TEST_F(TowerPanelTest, TheModeButtonMovesTheTowerThroughTheModesAndLogsEach) {
    LogOn();
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    Select(gun);
    // Each entry is the mode a press leads to, so Optimal comes last here while its button comes
    // first in the list below.
    const std::vector<std::pair<M, const char*>> cycle = {{M::NEAREST_TOWER, "set nearesttower"},
                                                          {M::NEAREST_PATH, "set nearestpath"},
                                                          {M::STRONG, "set strong"},
                                                          {M::WEAK, "set weak"},
                                                          {M::OPTIMAL, "set optimal"}};
    std::vector<std::string> commands;
    const Ref<Button>* buttons[] = {&manager->button_Optimal, &manager->button_NearestTower, &manager->button_NearestPath,
                                    &manager->button_Strong, &manager->button_Weak};
    for (size_t i = 0; i < cycle.size(); ++i) {
        SCOPED_TRACE(cycle[i].second);
        // The live button is the tower's present mode; pressing it moves on.
        Click(*buttons[i]);
        EXPECT_EQ(gun->typeSearchTarget, cycle[i].first);
        // Button i is the mode before the press and button i + 1 the mode after it. On the last
        // press (4 + 1) % 5 is 0, which is the Optimal button again.
        EXPECT_TRUE((*buttons[(i + 1) % 5])->interactable());
        EXPECT_FALSE((*buttons[i])->interactable());
        commands.push_back(cycle[i].second);
        Steps(1);
    }
    EXPECT_EQ(LoggedCommands(), commands);
    // A log entry is JSON whose S list holds the command first and the tower's kind second.
    const nlohmann::json last = nlohmann::json::parse(level->GameLogList.back());
    EXPECT_EQ(last["S"][1], "TOWER_MACHINE_GUN");
}

TEST_F(TowerPanelTest, PressingQFiveTimesReturnsToTheFirstModeAndResetsTheTarget) {
    LogOn();
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    Enemy({2, 0});
    Select(gun);
    ASSERT_TRUE(gun->TargetUnitEnemy);
    Press(KeyCode::Q);
    EXPECT_EQ(gun->typeSearchTarget, M::NEAREST_TOWER);
    // One press was checked by itself; four more complete the round of five.
    for (int i = 0; i < 4; ++i) Press(KeyCode::Q);
    EXPECT_EQ(gun->typeSearchTarget, M::OPTIMAL);
    EXPECT_EQ(LoggedCommands(), (std::vector<std::string>{"set nearesttower", "set nearestpath", "set strong",
                                                          "set weak", "set optimal"}));
    // Without a selection Q does nothing.
    manager->rightPanelHide();
    Press(KeyCode::Q);
    EXPECT_EQ(gun->typeSearchTarget, M::OPTIMAL);
    // Five entries for the five presses: the press without a selection logged nothing.
    EXPECT_EQ(level->GameLogList.size(), 5u);
}

TEST_F(TowerPanelTest, APrioritySlotCyclesItsKindAndShowsItsIcon) {
    LogOn();
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    // A copy is needed, because the presses change the tower's own list in place.
    const std::vector<P> defaults = gun->SearchTargetTypeList;
    ASSERT_EQ(defaults.size(), 3u);
    Select(gun);
    Click(manager->BtnTargetPriorityList[0]);
    // A press moves the slot to the next kind in the default order, so slot 0 now holds what slot
    // 1 started with.
    EXPECT_EQ(gun->SearchTargetTypeList[0], defaults[1]);
    EXPECT_EQ(manager->BtnTargetPriorityList[0]->img->sprite.name, manager->TargetPriorityIcon(defaults[1]));
    Click(manager->BtnTargetPriorityList[0]);
    Click(manager->BtnTargetPriorityList[0]);
    EXPECT_EQ(gun->SearchTargetTypeList[0], defaults[0]) << "three presses go round";
    ASSERT_EQ(level->GameLogList.size(), 3u);
    const nlohmann::json entry = nlohmann::json::parse(level->GameLogList[0]);
    EXPECT_EQ(entry["S"][0], "set priority");
    // The number logged with the command is the index of the slot that was pressed.
    EXPECT_EQ(entry["I"][0], 0);

    // A kind without an icon leaves its slot blank; slots past the list are hidden.
    gun->SearchTargetTypeList = {P::UNIT_ENEMY_AIR, P::UNKNOWN};
    // The list was replaced directly on the tower, so the panel must be told to fill itself again.
    manager->ShowTowerInfo();
    EXPECT_TRUE(manager->BtnTargetPriorityList[0]->img->enabled());
    EXPECT_FALSE(manager->BtnTargetPriorityList[1]->img->enabled());
    EXPECT_TRUE(Shown(manager->BtnTargetPriorityList[1].Get()));
    EXPECT_FALSE(manager->BtnTargetPriorityList[2]->gameObject()->activeSelf());
}

TEST_F(TowerPanelTest, UpgradeChargesStartsTheStageAndKeepsTheTowerSelected) {
    LogOn();
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    level->SetMoney(100);
    Select(gun);
    Click(manager->button_Upgrade);
    // The first upgrade costs 20, taken from the 100 at once and not at the end of the stage.
    EXPECT_EQ(level->GetMoney(), 80);
    EXPECT_EQ(gun->status(), UnitStatus::Upgrade);
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_UPDATE);
    EXPECT_FALSE(manager->rightPanelIsEnable());
    EXPECT_EQ(manager->selectedTower.Get(), gun) << "an upgrading tower stays selected";
    EXPECT_EQ(LoggedCommands(), std::vector<std::string>{"upgrade"});
    // While it upgrades the sale and the upgrade are refused.
    manager->ShowTowerInfo();
    EXPECT_FALSE(Interactable(manager->button_Sale));
    EXPECT_FALSE(Interactable(manager->button_Upgrade));
    // The handlers are called directly, past the disabled buttons, so this tests their own
    // refusal. Money still at 80 means neither a second charge nor a refund.
    manager->ButtonClick_Upgrade();
    manager->ButtonClick_Sale();
    EXPECT_EQ(level->GetMoney(), 80);
    // The end of the stage reopens the panel of the selected tower with the next price.
    RunUntilWorking(gun);
    EXPECT_EQ(gun->UpgradeStage, 1);
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_UPDATE_COMPLETE);
    EXPECT_EQ(TextOf(manager->labelUpgrade), "Upgrade $40");
    // One finished stage is a fifth of the way, shown as 20 % in the text and 0.2 on the bar.
    EXPECT_EQ(TextOf(manager->labelProgressUpgrade), "20%");
    EXPECT_NEAR(manager->progressUpgrade->value(), 0.2f, 1e-5f);
}

TEST_F(TowerPanelTest, UpgradeIsRefusedWhenTheMoneyIsShort) {
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    level->SetMoney(19);
    Select(gun);
    // The upgrade is tried by the button, by the E key and by the handler itself, and each way
    // must refuse with 19 against a price of 20.
    Click(manager->button_Upgrade);
    Press(KeyCode::E);
    manager->ButtonClick_Upgrade();
    EXPECT_EQ(level->GetMoney(), 19);
    EXPECT_EQ(gun->status(), UnitStatus::Working);
    // Money arriving enables the button in the open panel.
    level->AddMoney(1);
    EXPECT_TRUE(Interactable(manager->button_Upgrade));
    Press(KeyCode::E);
    EXPECT_EQ(gun->status(), UnitStatus::Upgrade);
    EXPECT_EQ(level->GetMoney(), 0);
}

TEST_F(TowerPanelTest, UpgradeIsRefusedWhileHellFireBurns) {
    Tower* gun = Ready("TOWER_MACHINE_GUN", {0, 0});
    gun->TowerHellFire();
    // The call only requests the burst; the tower begins to fire in the next step.
    Steps(1);
    ASSERT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::FIRE);
    const int money = level->GetMoney();
    Select(gun);
    EXPECT_FALSE(Interactable(manager->button_Upgrade));
    // The refusal is temporary, so the button stays visible but off. At the last stage it is
    // hidden altogether.
    EXPECT_TRUE(manager->button_Upgrade->gameObject()->activeSelf());
    Click(manager->button_Upgrade);
    manager->ButtonClick_Upgrade();
    EXPECT_EQ(level->GetMoney(), money);
    EXPECT_EQ(gun->status(), UnitStatus::Working);
    // The end of the burst refreshes the open panel: the upgrade is offered again.
    for (int i = 0; i < 400 && gun->StatusHellFire == HELLFIRE_STATUS::FIRE; ++i) Steps(1);
    EXPECT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::RELOADING);
    EXPECT_TRUE(Interactable(manager->button_Upgrade));
}

TEST_F(TowerPanelTest, SaleRefundsRemovesAndDeselects) {
    LogOn();
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0}, 1);
    // Copied now, because the tower is removed before the name is last used.
    const std::string name = gun->UniqueName();
    level->SetMoney(100);
    Select(gun);
    EXPECT_EQ(TextOf(manager->labelSale), "Sell $28");
    Click(manager->button_Sale);
    // A stage 1 tower has cost 20 + 20, and 70 % of 40 is 28, so 100 becomes 128.
    EXPECT_EQ(level->GetMoney(), 128);
    EXPECT_FALSE(manager->Dictionary_RuntimeTower.Contains(name));
    EXPECT_EQ(manager->selectedTower.Get(), nullptr);
    EXPECT_FALSE(manager->rightPanelIsEnable());
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_SALE);
    EXPECT_EQ(LoggedCommands(), std::vector<std::string>{"sale"});
    // The manager forgets the tower at once, but its object goes only after some steps, so the
    // object is looked up after them.
    Steps(20);
    EXPECT_EQ(GameObject::Find(name), nullptr) << "the tower is gone";

    // Backspace sells the selected tower too.
    Tower* other = Built("TOWER_LAZER", {5, 0});
    Select(other);
    Press(KeyCode::Backspace);
    EXPECT_EQ(other->status(), UnitStatus::Remove);
    // The sum is 116: the 128 left by the first sale, less the laser's price, plus its refund.
    EXPECT_EQ(level->GetMoney(), 128 - 40 + 28) << "bought at 40 (its row), sold for 70 % of 40";
}

TEST_F(TowerPanelTest, ThePanelIsNotFilledDuringTheReplay) {
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    level->isActionReplay = true;
    // During a replay the tap still records the selection, but the panel stays closed and its
    // labels empty.
    manager->TowerButtonClickHandler(gun);
    Steps(20);
    EXPECT_EQ(manager->selectedTower.Get(), gun);
    EXPECT_FALSE(manager->rightPanelIsEnable());
    EXPECT_EQ(TextOf(manager->labelTowerName), "");
    level->isActionReplay = false;
}

}  // namespace
