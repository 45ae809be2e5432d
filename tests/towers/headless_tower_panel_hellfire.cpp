// Hell fire from the tower panel: its button and key, the automatic switch, the shake gesture,
// group hell fire, the spacing of the voices, and the panel under the options panel.
#include <gtest/gtest.h>

#include "TowerPanelFixture.h"
#include "engine/Transform.h"

namespace {

// Adds a battlefield with the four cases that a shake or a group order must tell apart, a jolt of
// the device and a way to notice a new voice. The tower pointers are null until Field has run, so
// a test that uses them calls it first; the others build their own towers.
struct TowerPanelHellFire : TowerPanelTest {
    // Two ready machine guns with an enemy in reach, a ready one with nothing in reach and one
    // still reloading with the enemy in reach.
    Tower* a = nullptr;
    Tower* b = nullptr;
    Tower* idle = nullptr;
    Tower* reloading = nullptr;

    void Field() {
        a = Ready("TOWER_MACHINE_GUN", {0, 0});
        b = Ready("TOWER_MACHINE_GUN", {6, 0});
        idle = Ready("TOWER_MACHINE_GUN", {-30, 0});
        // Built to stage 1 and not made ready, so its hell fire is still loading when the field is
        // set.
        reloading = Built("TOWER_MACHINE_GUN", {0, 6}, 1);
        // The enemy stands about 4.2 from three of the towers, the square root of 3 x 3 + 3 x 3,
        // and about 33 from the idle one.
        Enemy({3, 3});
        // The towers need time to find their targets. The checks below confirm each one's role, so
        // a later result cannot come from a badly set field.
        Steps(150);
        ASSERT_TRUE(a->CheckCurrentTarget());
        ASSERT_TRUE(b->CheckCurrentTarget());
        ASSERT_TRUE(reloading->CheckCurrentTarget());
        ASSERT_FALSE(idle->CheckCurrentTarget());
        ASSERT_EQ(reloading->StatusHellFire, HELLFIRE_STATUS::RELOADING);
    }

    // One frame of a jolt of the device, then the device at rest again.
    void Shake() {
        // At rest the device reads -1 on z alone; the jolt adds 2.5 on x for a single frame.
        input.SetAcceleration({2.5f, 0, -1});
        Steps(1);
        input.SetAcceleration({0, 0, -1});
        Steps(1);
    }

    // Plays a voice nobody else plays, to see whether another voice follows.
    void MarkVoices() { audio->playVoice("voice/test/marker"); }
    bool VoiceSinceMark() const { return audio->lastVoice() != "voice/test/marker"; }
    // Hell fire requested or already burning.
    static bool Fired(const Tower* t) { return t->isStartHellFire || t->StatusHellFire == HELLFIRE_STATUS::FIRE; }
};

TEST_F(TowerPanelHellFire, TheButtonFiresTheSelectedTowerAndClosesThePanel) {
    LogOn();
    Tower* gun = Ready("TOWER_MACHINE_GUN", {0, 0});
    Select(gun);
    EXPECT_TRUE(Interactable(manager->button_HellFire));
    EXPECT_EQ(TextOf(manager->labelActivate), "Hell fire 100 %");
    Click(manager->button_HellFire);
    EXPECT_TRUE(gun->isStartHellFire);
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_HELLFIRE);
    EXPECT_FALSE(manager->rightPanelIsEnable());
    EXPECT_EQ(manager->selectedTower.Get(), nullptr);
    EXPECT_EQ(LoggedCommands(), std::vector<std::string>{"hellfire"});
    // The burst's start refreshes an open panel: the button is off while it burns.
    Select(gun);
    Steps(1);
    EXPECT_EQ(gun->StatusHellFire, HELLFIRE_STATUS::FIRE);
    EXPECT_FALSE(Interactable(manager->button_HellFire));
}

TEST_F(TowerPanelHellFire, TheFKeyFiresOnlyWhenTheButtonIsOn) {
    Tower* young = Built("TOWER_MACHINE_GUN", {0, 0});
    Select(young);
    Press(KeyCode::F);
    EXPECT_FALSE(young->isStartHellFire) << "stage 0 has no hell fire";
    // A refused key press leaves the panel open, while a hell fire that starts closes it.
    EXPECT_TRUE(manager->rightPanelIsEnable());
    Tower* gun = Ready("TOWER_MACHINE_GUN", {6, 0});
    Select(gun);
    Press(KeyCode::F);
    EXPECT_TRUE(gun->isStartHellFire);
}

TEST_F(TowerPanelHellFire, TwoPanelHellFiresWithinTheSpacingGiveOneVoice) {
    Tower* first = Ready("TOWER_MACHINE_GUN", {0, 0});
    Tower* second = Ready("TOWER_MACHINE_GUN", {6, 0});
    Steps(20);
    // The selection is set directly, because each hell fire clears it and the handler needs only
    // the selected tower.
    manager->selectedTower = first;
    manager->ButtonClick_HellFire();
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_HELLFIRE);
    world.Step(0.2);
    MarkVoices();
    manager->selectedTower = second;
    manager->ButtonClick_HellFire();
    // The spacing holds back the voice alone; the second tower still fires.
    EXPECT_TRUE(second->isStartHellFire);
    EXPECT_FALSE(VoiceSinceMark());
}

TEST_F(TowerPanelHellFire, TheSwitchSetsTheTowersAutomaticHellFire) {
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0}, 1);
    Tower* other = Built("TOWER_MACHINE_GUN", {6, 0}, 1);
    Select(gun);
    EXPECT_FALSE(manager->CheckBoxAutoHellFire->isOn());
    Click(manager->CheckBoxAutoHellFire);
    EXPECT_TRUE(gun->AutoHellFire);
    Select(other);
    EXPECT_FALSE(manager->CheckBoxAutoHellFire->isOn()) << "the switch shows the selected tower's own";
    EXPECT_FALSE(other->AutoHellFire);
    Select(gun);
    EXPECT_TRUE(manager->CheckBoxAutoHellFire->isOn());
    Click(manager->CheckBoxAutoHellFire);
    EXPECT_FALSE(gun->AutoHellFire);
}

TEST_F(TowerPanelHellFire, AShakeFiresEveryReadyTowerWithATargetOnceWithinItsCooldown) {
    Field();
    MarkVoices();
    Shake();
    EXPECT_TRUE(Fired(a));
    EXPECT_TRUE(Fired(b));
    EXPECT_FALSE(Fired(idle)) << "no live target";
    EXPECT_FALSE(Fired(reloading)) << "not ready";
    EXPECT_FALSE(VoiceSinceMark()) << "a shake speaks no voice";
    EXPECT_TRUE(level->GameLogList.empty());

    // Two seconds later the cooldown of three has not run out.
    reloading->EnableHellFire();
    Steps(1);
    ASSERT_EQ(reloading->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
    Steps(96);
    // This jolt comes about 99 steps after the first, or two seconds at 50 steps a second. The
    // next comes about 161 steps after it, some 3.2 seconds, and is past the cooldown.
    Shake();
    EXPECT_FALSE(Fired(reloading));
    Steps(60);
    Shake();
    EXPECT_TRUE(Fired(reloading));
}

TEST_F(TowerPanelHellFire, NoShakeIsTakenWhilePausedOrWithTheOptionOff) {
    Field();
    Work(false);
    Shake();
    EXPECT_FALSE(Fired(a));
    Work(true);
    manager->EnableShake = false;
    Shake();
    EXPECT_FALSE(Fired(a));
    manager->EnableShake = true;
    // Five steps are far less than the cooldown, so the next shake can fire only if the two
    // refused ones did not start it.
    Steps(5);
    Shake();
    EXPECT_TRUE(Fired(a));
}

TEST_F(TowerPanelHellFire, GroupHellFireFiresTheReadyTowersOfTheKindWithOneVoice) {
    Field();
    // In reach of the enemy and ready, so only its kind keeps it out of the group.
    Tower* laser = Ready("TOWER_LAZER", {3, 6});
    Steps(100);
    ASSERT_TRUE(laser->CheckCurrentTarget());
    MarkVoices();
    manager->GlobalHellFire("TOWER_MACHINE_GUN");
    EXPECT_TRUE(a->isStartHellFire);
    EXPECT_TRUE(b->isStartHellFire);
    EXPECT_FALSE(idle->isStartHellFire);
    EXPECT_FALSE(reloading->isStartHellFire);
    EXPECT_FALSE(laser->isStartHellFire) << "another kind";
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_HELLFIRE);
    EXPECT_EQ(manager->lastTimeVOICE_HELLFIRE, 0) << "the group's voice does not move the spacing";
    EXPECT_TRUE(level->GameLogList.empty());
    // Nothing ready is left: no voice.
    MarkVoices();
    // The two guns have already been asked to fire, and the other two still lack a target or a
    // full load.
    manager->GlobalHellFire("TOWER_MACHINE_GUN");
    EXPECT_FALSE(VoiceSinceMark());
}

TEST_F(TowerPanelHellFire, UpgradeCompleteVoicesKeepTheirSpacing) {
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0}, 1);
    // Only placed, not built to the end, so the handler treats its completion as a construction
    // and not an upgrade.
    Tower* young = Place("TOWER_MACHINE_GUN", {6, 0});
    world.Step(0.5);
    manager->lastTimeVOICE_UPDATE = 0;
    manager->TowerUpgradeCompleteHandler(gun);
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_UPDATE_COMPLETE);
    world.Step(0.2);
    MarkVoices();
    manager->TowerUpgradeCompleteHandler(gun);
    EXPECT_FALSE(VoiceSinceMark()) << "0.2 s after the last";
    // Now 0.4 s after the spoken voice but only 0.2 s after the silent call, so the wait is
    // counted from the last call, spoken or not.
    world.Step(0.2);
    manager->TowerUpgradeCompleteHandler(gun);
    EXPECT_FALSE(VoiceSinceMark()) << "the second moved the spacing";
    world.Step(0.35);
    manager->TowerUpgradeCompleteHandler(young);
    EXPECT_EQ(audio->lastVoice(), audio->VOICE_CONSTRUCTION_COMPLETE) << "a construction's own voice";
}

TEST_F(TowerPanelHellFire, TheOptionsPanelLiesOverThePanelAndBlocksTaps) {
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    Tower* other = Built("TOWER_MACHINE_GUN", {6, 0});
    Select(gun);
    ASSERT_TRUE(manager->rightPanelIsEnable());
    level->ButtonClick_OPTIONS();
    Steps(5);
    ASSERT_TRUE(level->isOptions);
    // The layout is brought up to date first, since the button's screen rectangle and the raycast
    // at its centre depend on it.
    events->RefreshLayout();
    const Rect r = RectTransform::Of(*manager->button_Sale->gameObject())->ScreenRect();
    const RaycastResult hit = events->Raycast({r.x + r.width / 2, r.y + r.height / 2});
    ASSERT_TRUE(hit.gameObject);
    EXPECT_TRUE(hit.gameObject->transform().IsChildOf(&level->hud.Panel_Setting->transform()))
        << "the press lands on " << hit.gameObject->name();
    // Called directly, so the options panel lying on top cannot be what stops it: the handler
    // itself refuses.
    manager->TowerButtonClickHandler(other);
    EXPECT_EQ(manager->selectedTower.Get(), gun) << "no tap selects while the options are open";
    Click(manager->button_Sale);
    EXPECT_EQ(gun->status(), UnitStatus::Working) << "the sale button cannot be reached";
}

}  // namespace
