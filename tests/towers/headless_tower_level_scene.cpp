// The game's level scene as the towers compose it: the level's own parts, then the tower manager,
// found by the level through the registry, its bar and its panel.
#include "tests/level/LevelSceneFixture.h"

#include "core/ButtonData.h"
#include "towers/EngineTower.h"
#include "towers/TowerLevelScenes.h"

TEST_F(LevelSceneTest, TheLevelSceneWithTowersHasTheTowerManagerItsBarAndItsPanel) {
    RegisterTowerLevelScenes();
    StartDataManager();
    ASSERT_TRUE(world.LoadSceneNow("Level 01"));
    ASSERT_TRUE(StartLevel());
    EngineTower* towers = Managers::engineTower.Get();
    ASSERT_NE(towers, nullptr);
    EXPECT_EQ(towers->status(), ManagerStatus::Started) << "the level engine waited for it";
    EXPECT_EQ(Managers::levelTowers.Get(), static_cast<ILevelTowers*>(towers)) << "the level asks this manager";
    ASSERT_NE(level()->hud.Panel_Down_Towers.Get(), nullptr);
    EXPECT_FALSE(level()->hud.Panel_Down_Towers->GetComponentsInChildren<ButtonData>(true).empty()) << "the tower bar";
    EXPECT_FALSE(towers->BitsGridByteArray.empty()) << "the level's set-up gave the manager its placement grid";
    EXPECT_NE(data()->SpriteGrid.Get(), nullptr) << "the placement grid's picture";
}
