// A drag that starts on a tower's tap area in the game's Level 01 with its towers.
#include "tests/level/CameraFixture.h"

#include "engine/Templates.h"
#include "engine/ui/EventSystem.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"
#include "towers/TowerLevelScenes.h"

// Puts a real machine gun tower on the map of Level 01, presses on its tap area and drags left, to
// check that one touch both selects the tower and pans the camera. The scenes are registered
// before the level starts, and the tower is initialised and handed to the manager before two
// frames run and the raycast looks for it.
TEST_F(CameraLevelTest, ADragThatStartsOnATowerPansTheMapAndItsReleaseFreesTheTapAreas) {
    // The level scenes with their towers.
    RegisterTowerLevelScenes();
    StartLevel01();
    GameObject* object = Templates::Instantiate("TOWER_MACHINE_GUN", {2, 0});
    ASSERT_NE(object, nullptr);
    Tower* tower = object->GetComponent<Tower>();
    tower->UnitName = "TOWER_MACHINE_GUN";
    tower->Init();
    Managers::engineTower->TowerCreateHandler(tower, false);
    Frames(2);
    const Vec2 onTower = camera()->WorldToScreenPoint({2, 0});
    ASSERT_FALSE(EventSystem::current()->RaycastAll(onTower).empty()) << "the tower's tap area is under the finger";

    Frame([=](InputState& in) { in.TouchDown(0, onTower); });
    EXPECT_EQ(Managers::engineTower->selectedTower.Get(), tower) << "the press selects the tower";
    // Both moves are measured from the press point, so the finger ends 40 to its left, not 60.
    for (int i = 1; i <= 2; ++i) Frame([=](InputState& in) { in.TouchMove(0, onTower + Vec2{-20.f * i, 0}); });
    EXPECT_TRUE(DragObject::isDrag) << "the tap area saw the drag";
    EXPECT_NEAR(CameraPosition().x, 1.5f, 1e-4f) << "and the map pans";
    Frame([](InputState& in) { in.TouchUp(0); });
    EXPECT_FALSE(DragObject::isDrag) << "the map's release lets the tap areas take pointers again";
}
