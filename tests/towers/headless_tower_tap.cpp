// The tap area of a tower: select, double tap for hell fire, the drag and the filters.
#include <gtest/gtest.h>

#include "TowerFixture.h"
#include "engine/scene/LineRenderer.h"
#include "engine/ui/PointerEventData.h"
#include "level/DragObject.h"
#include "towers/ButtonCollider.h"
#include "towers/CanvasTower.h"
#include "towers/MachineGun.h"

namespace {

// Feeds pointer presses and releases straight into a tower's tap area and checks what they do to
// the selection and to hell fire. The fixture places or builds the towers, a helper finds each
// one's area through its canvas, and the manager's selected tower shows what a tap achieved.
// Double taps depend on the time between taps, so the tests step the world by fractions of a
// second. Three things can hold a tap back: another pointer already pressing, the options panel,
// and a tower or map drag.
struct TowerTap : TowerLevelTest {
    // A press and a release by a pointer, then frames of real time.
    void Tap(ButtonCollider* area, double seconds = 0, int pointer = -1) {
        // One event serves both calls, so the release carries the same pointer id as the press.
        // Time passes only after the release, so the next tap comes that many seconds later; with
        // 0 no frame runs.
        PointerEventData e;
        e.pointerId = pointer;
        area->OnPointerDown(e);
        area->OnPointerUp(e);
        if (seconds > 0) world.Step(seconds);
    }
    ButtonCollider* AreaOf(Tower* t) { return t->CanvasTowerData->buttonCollider.Get(); }
    Tower* ReadyTower(Vec2 at) {
        Tower* t = Built("TOWER_MACHINE_GUN", at, 1);
        t->EnableHellFire();
        Steps(1);
        return t;
    }
};

TEST_F(TowerTap, ATapSelectsAndAQuickSecondTapFiresHellFire) {
    Tower* t = ReadyTower({0, 0});
    ASSERT_EQ(t->StatusHellFire, HELLFIRE_STATUS::AVAILABLE);
    ButtonCollider* area = AreaOf(t);
    ASSERT_EQ(area->tower(), t);
    Steps(20);
    Tap(area, 0.25);
    EXPECT_EQ(manager->selectedTower.Get(), t);
    EXPECT_TRUE(t->radarLine->gameObject()->activeSelf());
    // This tap comes too late to pair with the first, but it restarts the clock: the third tap is
    // measured from here, 0.15 s on, not 0.4 s from the first.
    Tap(area);
    EXPECT_FALSE(t->isStartHellFire) << "0.25 s apart: only selected twice";
    world.Step(0.15);
    Tap(area);
    EXPECT_TRUE(t->isStartHellFire) << "0.15 s apart: hell fire";
}

TEST_F(TowerTap, ADoubleTapOnABurningTowerFiresItsKindWithATarget) {
    Tower* burning = ReadyTower({0, 0});
    Tower* ready = ReadyTower({6, 0});
    Tower* idle = ReadyTower({-30, 0});  // nothing in reach
    Tower* laser = Built("TOWER_LAZER", {0, 6}, 1);
    laser->EnableHellFire();
    Enemy({3, 3});
    Steps(150);
    burning->TowerHellFire();
    Steps(1);
    ASSERT_EQ(burning->StatusHellFire, HELLFIRE_STATUS::FIRE);
    ASSERT_TRUE(ready->CheckCurrentTarget());
    Steps(20);
    Tap(AreaOf(burning), 0.1);
    Tap(AreaOf(burning));
    EXPECT_TRUE(ready->isStartHellFire);
    EXPECT_FALSE(idle->isStartHellFire) << "no live target";
    EXPECT_FALSE(laser->isStartHellFire) << "another kind";
}

TEST_F(TowerTap, TapsOnATowerUnderConstructionOnlySelectIt) {
    Tower* t = Place("TOWER_MACHINE_GUN", {0, 0});
    ButtonCollider* area = AreaOf(t);
    Steps(20);
    Tap(area, 0.05);
    EXPECT_EQ(manager->selectedTower.Get(), t);
    EXPECT_LT(area->lastTimeClickBuy, 0) << "the double-tap clock starts only on a working tower";
}

TEST_F(TowerTap, NoAreaTakesAPointerWhileATowerIsDraggedOrTheMapIsDragged) {
    Tower* placed = Built("TOWER_MACHINE_GUN", {0, 0});
    ButtonCollider* area = AreaOf(placed);
    EXPECT_TRUE(area->IsRaycastLocationValid({}));
    Tower* dragged = Create("TOWER_LAZER", {5, 5});
    // The selected tower has been created but not placed, which blocks the areas of all towers,
    // its own included. Selecting the placed one again lifts the block.
    manager->selectedTower = dragged;
    EXPECT_FALSE(area->IsRaycastLocationValid({}));
    EXPECT_FALSE(AreaOf(dragged)->IsRaycastLocationValid({}));
    manager->selectedTower = placed;
    EXPECT_TRUE(area->IsRaycastLocationValid({}));
    PointerEventData e;
    area->OnDrag(e);
    EXPECT_TRUE(DragObject::isDrag);
    EXPECT_FALSE(area->IsRaycastLocationValid({}));
    // The flag is static and belongs to no single tower or world, so it is cleared by hand.
    DragObject::isDrag = false;
}

TEST_F(TowerTap, ASecondFingerIsIgnoredAndTheOptionsPanelBlocksTaps) {
    Tower* a = Built("TOWER_MACHINE_GUN", {0, 0});
    Tower* b = Built("TOWER_MACHINE_GUN", {6, 0});
    ButtonCollider* area = AreaOf(b);
    PointerEventData first, second;
    first.pointerId = 0;
    second.pointerId = 1;
    area->OnPointerDown(first);
    EXPECT_EQ(manager->selectedTower.Get(), b);
    // The selection is moved off b by hand, so a press that wrongly got through would show by
    // selecting b again.
    manager->selectedTower = a;
    area->OnPointerDown(second);
    EXPECT_EQ(manager->selectedTower.Get(), a) << "the second finger is ignored";
    area->OnPointerUp(second);
    EXPECT_TRUE(area->isPress);
    area->OnPointerUp(first);
    EXPECT_FALSE(area->isPress);
    level->isOptions = true;
    Tap(area);
    EXPECT_EQ(manager->selectedTower.Get(), a);
    level->isOptions = false;
    Tap(area);
    EXPECT_EQ(manager->selectedTower.Get(), b);
    // Selecting another tower hides the circles of the one before.
    EXPECT_FALSE(a->radarLine->gameObject()->activeSelf());
    EXPECT_FALSE(a->radarLineBase->gameObject()->activeSelf());
}

}  // namespace
