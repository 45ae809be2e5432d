// Buying towers on the game's "Level 01" by dragging them from the tower bar, headless.
#include "tests/towers/TowerBuyFixture.h"

#include "engine/ui/Animator.h"
#include "engine/scene/LineRenderer.h"
#include "engine/ui/Button.h"
#include "level/DragObject.h"
#include "level/GameLogBase.h"

namespace {

// Parses the newest entry of the level's log. The result is empty when nothing was logged, and the
// error text of a failed parse is dropped, so a caller has to check the result before reading it.
std::optional<GameLogBase> LastLogEntry(const EngineLevel& level) {
    if (level.GameLogList.empty()) return std::nullopt;
    std::string error;
    return GameLogBase::FromJson(level.GameLogList.back(), error);
}

}  // namespace

TEST_F(TowerBuyTest, TheBarHasAPricedButtonPerKindLockedWhereTheLevelOffersNone) {
    StartLevel01WithTowers();
    struct Case {
        const char* kind;
        const char* price;
        bool locked;
    };
    // Level 01 offers the machine gun and the laser; its start money is 80.
    for (Case c : {Case{"TOWER_MACHINE_GUN", "20", false}, Case{"TOWER_NITROGEN", "30", true},
                   Case{"TOWER_LAZER", "40", false}, Case{"TOWER_TORNADO", "380", true}}) {
        SCOPED_TRACE(c.kind);
        ButtonData* b = BuyButton(c.kind);
        ASSERT_NE(b, nullptr);
        // The button found by kind must be the very one the manager holds in its dictionary, or
        // the looks checked below would say nothing about the button the manager works with.
        EXPECT_EQ(manager()->Dictionary_TowerData.at(c.kind).btnData.Get(), b);
        EXPECT_EQ(b->Label1->text, c.price);
        EXPECT_EQ(b->IsLockLook(), c.locked);
        EXPECT_EQ(b->IsEnableLook(), !c.locked);
        EXPECT_EQ(b->btn->interactable(), !c.locked);
    }
    ASSERT_EQ(manager()->ImageUIPanel.size(), 2u);
    EXPECT_EQ(manager()->ImageUIPanel[0]->gameObject()->name(), "Panel_Down_Towers");
    EXPECT_EQ(manager()->ImageUIPanel[1]->gameObject()->name(), "Panel_Strike");
}

// The rows sit on both sides of the two prices, 20 and 40. Money equal to a price is enough and
// one less is not: 40 enables both kinds, 39 drops the laser, 19 drops the machine gun too. The
// last row climbs from 19 to 1000, so buttons that were disabled must also come back.
TEST_F(TowerBuyTest, TheButtonsFollowTheMoneyAndLockedOnesStayLocked) {
    StartLevel01WithTowers();
    struct Case {
        int money;
        bool machineGun, laser;
    };
    for (Case c : {Case{40, true, true}, Case{39, true, false}, Case{20, true, false}, Case{19, false, false},
                   Case{1000, true, true}}) {
        SCOPED_TRACE(c.money);
        level()->SetMoney(c.money);
        EXPECT_EQ(BuyButton("TOWER_MACHINE_GUN")->IsEnableLook(), c.machineGun);
        EXPECT_EQ(BuyButton("TOWER_MACHINE_GUN")->btn->interactable(), c.machineGun);
        EXPECT_EQ(BuyButton("TOWER_LAZER")->IsDisableLook(), !c.laser);
        EXPECT_TRUE(BuyButton("TOWER_NITROGEN")->IsLockLook()) << "money never unlocks a kind the level lacks";
    }
    // A press on a disabled button buys nothing.
    level()->SetMoney(30);
    // At 30 the laser, priced 40, is disabled but not locked, so this press is refused for want of
    // money and not because the level lacks the kind.
    Frame([this](InputState& in) { in.TouchDown(0, ButtonPoint("TOWER_LAZER")); });
    EXPECT_FALSE(manager()->Dictionary_TowerData.at("TOWER_LAZER").isButtonPress);
    EXPECT_EQ(TowerObjectsInScene(), 0);
    Frame([](InputState& in) { in.TouchUp(0); });
}

// Runs the same purchase through three kinds of pointer input. The money is restored for each row
// but the towers stay, so the placed count grows by one per row and each new place has to keep
// clear of the towers before it.
TEST_F(TowerBuyTest, ADragOntoABuildablePlaceBuysChargesBuildsAndLogs) {
    StartLevel01WithTowers();
    dataManager()->UserData.GameLog = true;
    std::optional<Vec2> place = FindPlace(true);
    ASSERT_TRUE(place);
    struct Case {
        const char* device;
        bool mouse;
        bool simulateTouch;
    };
    int money = level()->GetMoney();
    int placed = 0;
    Vec2 at = *place;
    for (Case c : {Case{"touch", false, true}, Case{"mouse as a finger", true, true}, Case{"mouse", true, false}}) {
        SCOPED_TRACE(c.device);
        // This flag is what separates the two mouse rows: with it on the mouse counts as a finger,
        // with it off the drag has to follow the mouse itself.
        input.simulateTouchWithMouse = c.simulateTouch;
        // Back to the opening 80, so the charge check below means 80 - 20 = 60 for each device.
        level()->SetMoney(money);
        DragBuy("TOWER_MACHINE_GUN", at, c.mouse);
        ++placed;
        ASSERT_EQ(PlacedTowers().size(), size_t(placed));
        Tower* tower = PlacedTowers().back();
        EXPECT_EQ(tower->UnitName, "TOWER_MACHINE_GUN");
        // The place reaches the game as a pointer position, so it is compared with a tolerance.
        // The drawn position further down is compared exactly, because the drop sets it to the
        // logical one.
        EXPECT_NEAR(tower->VirtualPosition.x, at.x, 0.02f);
        EXPECT_NEAR(tower->VirtualPosition.y, at.y, 0.02f);
        EXPECT_EQ(tower->transform().position(), tower->VirtualPosition) << "the drawn tower jumps to its place";
        EXPECT_EQ(level()->GetMoney(), money - 20) << "the row's price, once";
        EXPECT_EQ(tower->status(), UnitStatus::Upgrade) << "under construction";
        // A tower being built for the first time shares the Upgrade status with one being
        // improved; stage -1 goes with the first construction.
        EXPECT_EQ(tower->UpgradeStage, -1);
        EXPECT_EQ(manager()->selectedTower.Get(), tower);
        EXPECT_FALSE(manager()->Dictionary_TowerData.at("TOWER_MACHINE_GUN").isButtonPress);
        std::optional<GameLogBase> entry = LastLogEntry(*level());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->S, (std::vector<std::string>{"build", "TOWER_MACHINE_GUN"}));
        ASSERT_EQ(entry->V.size(), 1u);
        // The entry holds the place after the drop has moved the drawn tower, so it equals the
        // final position exactly, not a point on the way there.
        EXPECT_EQ(entry->V[0], tower->transform().position());
        // The next one goes well away from those placed.
        std::vector<Vec2> taken;
        for (Tower* t : PlacedTowers()) taken.push_back(t->VirtualPosition);
        std::optional<Vec2> next = FindPlace(true, taken);
        ASSERT_TRUE(next);
        at = *next;
    }
    EXPECT_EQ(placed, 3);
}

// Three different reasons for a refusal must end in the same state. The first tower is bought so
// that the nearness row has a neighbour to collide with, and the money is read after that
// purchase, so a row that charges anything shows up.
TEST_F(TowerBuyTest, AnInvalidDropIsRefusedWithTheInvalidSoundAndNoCharge) {
    StartLevel01WithTowers();
    std::optional<Vec2> good = FindPlace(true);
    std::optional<Vec2> road = FindPlace(false);
    ASSERT_TRUE(good && road);
    DragBuy("TOWER_MACHINE_GUN", *good);
    ASSERT_EQ(PlacedTowers().size(), 1u);
    const int money = level()->GetMoney();
    // A button's point is in screen pixels, while DragBuy takes the world place of the drop, hence
    // the conversion through the camera.
    const Vec2 barPoint = camera()->ScreenToWorldPoint(ButtonPoint("TOWER_TORNADO"));
    struct Case {
        const char* where;
        Vec2 at;
    };
    for (Case c : {Case{"on the tower bar", barPoint}, Case{"on an unbuildable cell", *road},
                   Case{"too near the first tower", *good + Vec2{1.5f, 0}}}) {
        SCOPED_TRACE(c.where);
        DragBuy("TOWER_MACHINE_GUN", c.at);
        EXPECT_EQ(PlacedTowers().size(), 1u);
        // PlacedTowers leaves out a tower that is still being dragged, but TowerObjectsInScene
        // counts it. The 1 here is the first tower; a dragged one left behind would make it 2.
        EXPECT_EQ(TowerObjectsInScene(), 1) << "the dragged tower is gone";
        EXPECT_EQ(level()->GetMoney(), money);
        EXPECT_EQ(Managers::engineAudio->lastSound(), Managers::engineAudio->SOUND_INVALID_SELECTED);
        // A dragged tower becomes the selected one as soon as it is made, so a refused drop has to
        // clear the selection along with the object.
        EXPECT_EQ(manager()->selectedTower.Get(), nullptr);
        EXPECT_FALSE(manager()->Dictionary_TowerData.at("TOWER_MACHINE_GUN").isButtonPress) << "free to buy again";
    }
}

// The finger does not move between press and release, so the drop point is the button itself. The
// tower exists from the first frame, which is why even a tap must go through the whole refusal and
// clean-up.
TEST_F(TowerBuyTest, AQuickTapOnTheButtonDropsTheTowerOnTheBarAndChargesNothing) {
    StartLevel01WithTowers();
    const int money = level()->GetMoney();
    Frame([this](InputState& in) { in.TouchDown(0, ButtonPoint("TOWER_MACHINE_GUN")); });
    EXPECT_TRUE(manager()->Dictionary_TowerData.at("TOWER_MACHINE_GUN").isButtonPress);
    EXPECT_EQ(TowerObjectsInScene(), 1) << "made under the finger at once";
    EXPECT_EQ(Managers::engineAudio->lastSound(), Managers::engineAudio->SOUND_BUILDING);
    Frame([](InputState& in) { in.TouchUp(0); });
    // One more frame passes after the release before counting, which gives the refused tower time
    // to leave the scene.
    Frames(1);
    EXPECT_EQ(TowerObjectsInScene(), 0);
    EXPECT_EQ(level()->GetMoney(), money);
}

// Affording the tower at the press is not enough, because the money is checked again at the drop.
// The opening 80 covers the laser's 40, but after 55 is spent the remaining 25 does not.
TEST_F(TowerBuyTest, MoneySpentDuringTheDragRefusesTheDrop) {
    StartLevel01WithTowers();
    std::optional<Vec2> place = FindPlace(true);
    ASSERT_TRUE(place);
    // Touch input works in screen pixels, so the world place is converted once here and used for
    // both the move and the release.
    const Vec2 to = Screen(*place);
    Frame([this](InputState& in) { in.TouchDown(0, ButtonPoint("TOWER_LAZER")); });
    Frame([=](InputState& in) { in.TouchMove(0, to); });
    ASSERT_TRUE(manager()->Dictionary_TowerData.at("TOWER_LAZER").isButtonPress);
    // Money goes elsewhere while the laser (40) is dragged: 80 → 25.
    level()->AddMoney(-55);
    Frame([=](InputState& in) { in.TouchUp(0, to); });
    Frames(1);
    EXPECT_TRUE(PlacedTowers().empty());
    EXPECT_EQ(TowerObjectsInScene(), 0);
    EXPECT_EQ(level()->GetMoney(), 25) << "never charged below the price";
    EXPECT_EQ(Managers::engineAudio->lastSound(), Managers::engineAudio->SOUND_INVALID_SELECTED);
    // With the money back the same drop places it.
    level()->AddMoney(15);
    // 25 + 15 = 40 is exactly the price, so this purchase goes through and leaves 0. It also needs
    // the refused drop to have freed the laser, since a kind still marked as pressed cannot be
    // bought.
    DragBuy("TOWER_LAZER", *place);
    ASSERT_EQ(PlacedTowers().size(), 1u);
    EXPECT_EQ(level()->GetMoney(), 0);
}

// With touch simulation off and no mouse button pressed, the held key is what keeps the drag
// alive. The key goes down before the buy is started, so the drag finds it held from its first
// frame.
TEST_F(TowerBuyTest, AHeldNumberKeyCarriesTheDragWithoutAButtonAndItsReleaseDrops) {
    StartLevel01WithTowers();
    std::optional<Vec2> place = FindPlace(true);
    ASSERT_TRUE(place);
    input.simulateTouchWithMouse = false;
    const Vec2 start = Screen({0, 0}), to = Screen(*place);
    Frame([=](InputState& in) {
        in.MouseMove(start);
        in.KeyDown(KeyCode::Alpha1);
    });
    manager()->ButtonClick_TOWER_BUY("TOWER_MACHINE_GUN");
    for (int i = 1; i <= 5; ++i) {
        // Five equal moves: the fraction runs from 0.2 to 1, so the last one lands on the target.
        // The float divisor matters, as integer division would leave the first four moves at the
        // start.
        Vec2 p = start + (to - start) * (i / 5.f);
        Frame([=](InputState& in) { in.MouseMove(p); });
        ASSERT_EQ(TowerObjectsInScene(), 1) << "still dragged at frame " << i;
    }
    EXPECT_TRUE(PlacedTowers().empty()) << "nothing placed while the key is held";
    Frame([](InputState& in) { in.KeyUp(KeyCode::Alpha1); });
    Frames(1);
    ASSERT_EQ(PlacedTowers().size(), 1u);
    EXPECT_NEAR(PlacedTowers()[0]->VirtualPosition.x, place->x, 0.02f);
    EXPECT_NEAR(PlacedTowers()[0]->VirtualPosition.y, place->y, 0.02f);
}

// The press flag is kept per kind, so a running drag blocks a second buy of its own kind but not
// of another. The opening 80 covers 20 + 40, so neither of the two buys can fail for want of
// money.
TEST_F(TowerBuyTest, AKindBeingDraggedCannotBeBoughtAgainButAnotherKindCan) {
    StartLevel01WithTowers();
    Frame([this](InputState& in) { in.TouchDown(0, ButtonPoint("TOWER_MACHINE_GUN")); });
    ASSERT_EQ(TowerObjectsInScene(), 1);
    manager()->ButtonClick_TOWER_BUY("TOWER_MACHINE_GUN");
    EXPECT_EQ(TowerObjectsInScene(), 1) << "one run per kind";
    manager()->ButtonClick_TOWER_BUY("TOWER_LAZER");
    EXPECT_EQ(TowerObjectsInScene(), 2);
    EXPECT_EQ(manager()->selectedTower->UnitName, "TOWER_LAZER") << "the last made is the selected one";
    manager()->ButtonClick_TOWER_BUY("TOWER_NITROGEN");
    EXPECT_EQ(TowerObjectsInScene(), 2) << "a locked kind is not bought";
    // Both drags follow the same finger, so a single release ends them together. The finger never
    // left the machine gun's button, so both towers are dropped on the bar.
    Frame([](InputState& in) { in.TouchUp(0); });
    Frames(1);
    EXPECT_EQ(TowerObjectsInScene(), 0) << "both dropped on the bar";
}

// Each reason is tried alone: a flag is lowered before the next call, so that a refusal cannot
// come from the one before. The calls go straight to the manager, past the button and its own
// disabled state.
TEST_F(TowerBuyTest, TheOptionsPanelOrALostLevelRefusesABuy) {
    StartLevel01WithTowers();
    level()->isOptions = true;
    manager()->ButtonClick_TOWER_BUY("TOWER_MACHINE_GUN");
    EXPECT_EQ(TowerObjectsInScene(), 0);
    level()->isOptions = false;
    level()->isGameOver = true;
    manager()->ButtonClick_TOWER_BUY("TOWER_MACHINE_GUN");
    EXPECT_EQ(TowerObjectsInScene(), 0);
    level()->isGameOver = false;
    // Both flags are down by now, so what refuses this call is the unknown name. It has to return
    // quietly without making a tower.
    manager()->ButtonClick_TOWER_BUY("NO_SUCH_TOWER");
    EXPECT_EQ(TowerObjectsInScene(), 0);
}

TEST_F(TowerBuyTest, APressOnTheBareMapDeselectsButAPressOnATowerSelectsIt) {
    StartLevel01WithTowers();
    std::optional<Vec2> place = FindPlace(true);
    ASSERT_TRUE(place);
    DragBuy("TOWER_MACHINE_GUN", *place);
    ASSERT_EQ(PlacedTowers().size(), 1u);
    Tower* tower = PlacedTowers()[0];
    ASSERT_EQ(manager()->selectedTower.Get(), tower) << "a new tower is the selected one";
    // The search is given the tower's place to keep away from, so that the press below lands on
    // open map and not on the tower.
    std::optional<Vec2> bare = FindPlace(true, {*place}, 6);
    ASSERT_TRUE(bare);
    Frame([=, this](InputState& in) { in.TouchDown(1, Screen(*bare)); });
    EXPECT_EQ(manager()->selectedTower.Get(), nullptr) << "the bare map deselects";
    Frame([](InputState& in) { in.TouchUp(1); });
    Frames(2);
    Frame([=, this](InputState& in) { in.TouchDown(1, Screen(tower->VirtualPosition)); });
    Frame([](InputState& in) { in.TouchUp(1); });
    EXPECT_EQ(manager()->selectedTower.Get(), tower) << "a press on the tower selects it again";
}

// Panels count as obstacles only while EnableCanvasAnimate is on. The rows put the pointer on the
// bar and on the strike panel under both settings: the same two points are over a panel in one and
// free in the other. The map point guards against an answer that is true everywhere.
TEST_F(TowerBuyTest, ThePanelsBlockADropOnlyWithCanvasAnimation) {
    StartLevel01WithTowers();
    const Vec2 bar = ButtonPoint("TOWER_TORNADO");
    ::Rect strikeRect = RectTransform::Of(*level()->hud.Panel_Strike)->ScreenRect();
    const Vec2 strike{strikeRect.x + strikeRect.width / 2, strikeRect.y + strikeRect.height / 2};
    const Vec2 map = Screen(*FindPlace(true));
    struct Case {
        bool animate;
        Vec2 pointer;
        bool overPanel;
    };
    for (Case c : {Case{true, bar, true}, Case{true, strike, true}, Case{true, map, false}, Case{false, bar, false},
                   Case{false, strike, false}}) {
        SCOPED_TRACE(testing::Message() << c.animate << " at " << c.pointer.x << ", " << c.pointer.y);
        dataManager()->UserData.EnableCanvasAnimate = c.animate;
        Frame([=](InputState& in) { in.MouseMove(c.pointer); });
        // The argument stays the same in all rows, so the answer has to come from the pointer set
        // in the frame above and from the setting.
        EXPECT_EQ(manager()->CheckContainsPanelWeapon({}), c.overPanel);
    }
    // Without canvas animation the grid alone decides: a drop over the bar, on buildable ground.
    dataManager()->UserData.EnableCanvasAnimate = false;
    std::optional<Vec2> under;
    // Looks for a button with buildable ground beneath it. Kinds without a button have no point to
    // test, and the machine gun's own button is skipped because the drag starts there and would
    // have nowhere to go.
    for (const auto& [kind, data] : manager()->Dictionary_TowerData) {
        if (!data.btnData || kind == "TOWER_MACHINE_GUN") continue;
        Vec2 p = camera()->ScreenToWorldPoint(ButtonPoint(kind));
        if (FootprintBuildable(p, 1.625f)) {
            under = p;
            break;
        }
    }
    ASSERT_TRUE(under) << "some button of the bar lies over buildable ground";
    DragBuy("TOWER_MACHINE_GUN", *under);
    EXPECT_EQ(PlacedTowers().size(), 1u);
}

// Follows the panels and the grid through a whole drag. The grid is tied to the drag itself,
// whereas the panels depend on where the pointer is, so the two are checked at the press, over the
// map and after the drop.
TEST_F(TowerBuyTest, TheDragHidesThePanelsOverTheMapAndTheDropShowsThemAgain) {
    StartLevel01WithTowers();
    dataManager()->UserData.AutoHidePanels = true;
    std::optional<Vec2> place = FindPlace(true);
    ASSERT_TRUE(place);
    ASSERT_TRUE(level()->CurrentPanelRow().towers);
    ASSERT_TRUE(data()->SpriteGrid);
    EXPECT_FALSE(data()->SpriteGrid->activeSelf()) << "hidden until a drag";
    const Vec2 to = Screen(*place);
    Frame([this](InputState& in) { in.TouchDown(0, ButtonPoint("TOWER_MACHINE_GUN")); });
    // The tower already exists here, but the pointer has not left the button. The press alone must
    // not hide the bar.
    EXPECT_TRUE(level()->CurrentPanelRow().towers) << "still over the bar";
    Frame([=](InputState& in) { in.TouchMove(0, to); });
    EXPECT_FALSE(level()->CurrentPanelRow().towers) << "over the map the bar makes room";
    ASSERT_TRUE(data()->SpriteGrid);
    EXPECT_TRUE(data()->SpriteGrid->activeSelf()) << "the grid shows while a tower is dragged";
    EXPECT_FALSE(level()->CurrentPanelRow().strike);
    // The pointer is still over the map at the release, so it is the end of the drag and not the
    // pointer's place that brings both panels back and hides the grid.
    Frame([=](InputState& in) { in.TouchUp(0, to); });
    Frames(1);
    EXPECT_TRUE(level()->CurrentPanelRow().towers);
    EXPECT_TRUE(level()->CurrentPanelRow().strike);
    EXPECT_FALSE(data()->SpriteGrid->activeSelf());
    EXPECT_EQ(PlacedTowers().size(), 1u);
}

// Covers two ways for a drag to end without a drop: the manager's object is switched off, or the
// scene is replaced. Neither runs the normal end of a drag, yet the press flag, the dragged tower
// and the grid must all be put back.
TEST_F(TowerBuyTest, ADragCutShortFreesItsKindAndRemovesItsTower) {
    StartLevel01WithTowers();
    Frame([this](InputState& in) { in.TouchDown(0, ButtonPoint("TOWER_MACHINE_GUN")); });
    ASSERT_EQ(TowerObjectsInScene(), 1);
    ASSERT_TRUE(data()->SpriteGrid->activeSelf());
    // The manager's routines end with its object's deactivation.
    manager()->gameObject()->SetActive(false);
    Frames(1);
    // A flag left set here would refuse later buys of the machine gun, since a kind marked as
    // pressed cannot be bought.
    EXPECT_FALSE(manager()->Dictionary_TowerData.at("TOWER_MACHINE_GUN").isButtonPress);
    EXPECT_EQ(TowerObjectsInScene(), 0);
    EXPECT_FALSE(data()->SpriteGrid->activeSelf());
    // The price is taken at the drop and not at the press, so a drag that is cut short has nothing
    // to refund.
    EXPECT_EQ(level()->GetMoney(), 80);
    manager()->gameObject()->SetActive(true);
    // The finger of the interrupted drag is still down. Lifting it makes the next touch a fresh
    // press.
    Frame([](InputState& in) { in.TouchUp(0); });
    // A new scene during a drag ends it with the old scene.
    Frame([this](InputState& in) { in.TouchDown(0, ButtonPoint("TOWER_MACHINE_GUN")); });
    ASSERT_EQ(TowerObjectsInScene(), 1);
    ASSERT_TRUE(world.LoadSceneNow("Level 01"));
    // This release reaches the new scene, where a drag that had outlived the old one would still
    // be waiting for its drop.
    Frame([](InputState& in) { in.TouchUp(0); });
    ASSERT_TRUE(StartLevel());
    EXPECT_EQ(TowerObjectsInScene(), 0) << "the dragged tower went with its scene";
    EXPECT_FALSE(manager()->Dictionary_TowerData.at("TOWER_MACHINE_GUN").isButtonPress);
}

TEST_F(TowerBuyTest, APressOnTheMapClosesTheTowerPanel) {
    StartLevel01WithTowers();
    std::optional<Vec2> place = FindPlace(true);
    ASSERT_TRUE(place);
    DragBuy("TOWER_MACHINE_GUN", *place);
    ASSERT_EQ(PlacedTowers().size(), 1u);
    ASSERT_TRUE(level()->hud.CanvasAC);
    // Opens the panel through the animator's flag, so the test does not depend on how a selection
    // would open it. The check that follows confirms that rightPanelIsEnable follows this flag.
    level()->hud.CanvasAC->SetBool("isPanelRight", true);
    ASSERT_TRUE(manager()->rightPanelIsEnable());
    std::optional<Vec2> bare = FindPlace(true, {*place}, 6);
    Frame([=, this](InputState& in) { in.TouchDown(1, Screen(*bare)); });
    EXPECT_FALSE(manager()->rightPanelIsEnable());
    EXPECT_FALSE(level()->hud.CanvasAC->GetBool("isPanelRight"));
    EXPECT_EQ(manager()->selectedTower.Get(), nullptr);
    Frame([](InputState& in) { in.TouchUp(1); });
}

// A dragged tower has two positions: the transform, which lags behind for a smooth look, and
// VirtualPosition, which is at the pointer at once. The two agree again at the drop, when the
// transform jumps to the logical place.
TEST_F(TowerBuyTest, TheDrawnTowerEasesTowardThePointerWhileItsLogicalPlaceIsThePointer) {
    StartLevel01WithTowers();
    const Vec2 from = ButtonPoint("TOWER_MACHINE_GUN");
    const Vec2 to = Screen(*FindPlace(true));
    Frame([=](InputState& in) { in.TouchDown(0, from); });
    ASSERT_NE(manager()->selectedTower.Get(), nullptr);
    Tower* tower = manager()->selectedTower.Get();
    // Read after the press has made the tower and before the finger moves, because the easing of
    // the next frame sets out from this point.
    const Vec2 start = tower->transform().position();
    const Vec2 target = camera()->ScreenToWorldPoint(to);
    Frame([=](InputState& in) { in.TouchMove(0, to); });
    // One frame of 1/60 s covers 25/60 of the way.
    const Vec2 expected = start + (target - start) * (25.f / 60);
    // For a pointer 12 units away, this one frame would carry the drawn tower 5 units, while its
    // logical place would already have covered all 12.
    EXPECT_NEAR(tower->transform().position().x, expected.x, 1e-3f);
    EXPECT_NEAR(tower->transform().position().y, expected.y, 1e-3f);
    EXPECT_NEAR(tower->VirtualPosition.x, target.x, 1e-3f);
    EXPECT_NEAR(tower->VirtualPosition.y, target.y, 1e-3f);
    Frame([=](InputState& in) { in.TouchUp(0, to); });
    EXPECT_EQ(tower->transform().position(), tower->VirtualPosition) << "the drop jumps it to its place";
}

// The circles of a standing tower serve as the witness here. They are shown by its purchase,
// hidden by a press on the map and shown again by the pause, and the drop made during the pause
// must not hide them.
TEST_F(TowerBuyTest, ADropWhilePausedPlacesTheTowerAndLeavesTheFootprintsShown) {
    StartLevel01WithTowers();
    std::optional<Vec2> first = FindPlace(true);
    ASSERT_TRUE(first);
    DragBuy("TOWER_MACHINE_GUN", *first);
    ASSERT_EQ(PlacedTowers().size(), 1u);
    Tower* standing = PlacedTowers()[0];
    EXPECT_TRUE(standing->radarLineBase->gameObject()->activeSelf()) << "a new tower shows its circles";
    std::optional<Vec2> second = FindPlace(true, {*first}, 5);
    ASSERT_TRUE(second);
    // A press on the bare map deselects it and hides them.
    Frame([=, this](InputState& in) { in.TouchDown(1, Screen(*second)); });
    Frame([](InputState& in) { in.TouchUp(1); });
    // The circles have to be hidden before the pause begins, otherwise the check after it would
    // pass even if the pause showed nothing.
    ASSERT_FALSE(standing->radarLineBase->gameObject()->activeSelf());
    level()->ButtonClick_PAUSE();
    ASSERT_TRUE(level()->isPause);
    ASSERT_TRUE(standing->radarLineBase->gameObject()->activeSelf()) << "the pause shows every footprint";
    DragBuy("TOWER_MACHINE_GUN", *second);
    ASSERT_EQ(PlacedTowers().size(), 2u) << "the pause does not stop a buy";
    // Two machine guns at 20 each: 80 - 40 = 40, so a purchase during the pause is charged like
    // any other.
    EXPECT_EQ(level()->GetMoney(), 40);
    EXPECT_TRUE(standing->radarLineBase->gameObject()->activeSelf()) << "no end-of-drag event while paused";
    // The same call switches the pause off again, and the circles it had shown on the standing
    // tower go with it.
    level()->ButtonClick_PAUSE();
    EXPECT_FALSE(standing->radarLineBase->gameObject()->activeSelf());
}
