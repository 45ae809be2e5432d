// The game's level scene as the level layer builds it alone: its own parts and the stand-ins of
// the strike manager and the shop, without a tower manager; the registry starts what is there.
#include "tests/level/LevelSceneFixture.h"

#include "core/ButtonData.h"

TEST_F(LevelSceneTest, TheLevelsOwnSceneStartsWithoutATowerManager) {
    StartDataManager();
    ASSERT_TRUE(world.LoadSceneNow("Level 01"));
    ASSERT_TRUE(StartLevel()) << "the level engine does not wait for a tower manager the scene lacks";
    EXPECT_EQ(GameObject::FindWithTag("EngineTower"), nullptr);
    EXPECT_EQ(Managers::levelTowers.Get(), nullptr);
    EXPECT_EQ(Managers::levelState.Get(), level()) << "the core reads this level";
    ASSERT_NE(Managers::engineStrike.Get(), nullptr);
    ASSERT_NE(Managers::engineShop.Get(), nullptr);
    GameObject* registryObject = GameObject::Find("Managers");
    ASSERT_NE(registryObject, nullptr);
    Managers* registry = registryObject->GetComponent<Managers>();
    for (int i = 0; i < 10 && !registry->isStartupComplete(); ++i) Steps(1);
    EXPECT_TRUE(registry->isStartupComplete()) << "every manager the scene has reported Started";
    EXPECT_EQ(Managers::engineStrike->status(), ManagerStatus::Started);
    EXPECT_EQ(Managers::engineShop->status(), ManagerStatus::Started);
    ASSERT_NE(level()->hud.Panel_Down_Towers.Get(), nullptr);
    EXPECT_TRUE(level()->hud.Panel_Down_Towers->GetComponentsInChildren<ButtonData>(true).empty())
        << "no tower bar without the towers";
}
