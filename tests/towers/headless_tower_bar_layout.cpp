// The tower bar's placement from the camera and the command post, a tower that only stands.
#include "tests/towers/TowerFixture.h"

#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "towers/CommandPost.h"
#include "towers/TowerButtonsAutoResize.h"

// Each case makes its own camera and bar, so the placement at the bar's first frame runs anew for
// each row. The visible width is twice the orthographic size times the aspect ratio: 1500 by 1000
// at size 10 shows 30 units, and -0.45 of that is -13.5.
TEST_F(TowerLevelTest, TheTowerBarIsPlacedAtMinus045OfTheVisibleWidthOnce) {
    struct Case {
        int width, height;
        float size, x;
    };
    for (Case c : {Case{1500, 1000, 10, -13.5f}, Case{1280, 720, 10, -16.f}, Case{1000, 1000, 4, -3.6f}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", size " << c.size);
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = c.size;
        camera->SetViewport(c.width, c.height);
        GameObject* bar = GameObject::Create("ButtonTowers");
        // An x of 5 matches no case, so a bar that was never placed fails the check, while the y
        // of -7 has to survive.
        bar->transform().SetLocalPosition({5, -7});
        bar->AddComponent<TowerButtonsAutoResize>();
        Steps(1);
        EXPECT_NEAR(bar->transform().localPosition().x, c.x, 1e-4f);
        EXPECT_FLOAT_EQ(bar->transform().localPosition().y, -7) << "its height stays";
        // Only at its first frame: a later camera change does not move it.
        camera->orthographicSize = c.size * 2;
        Steps(1);
        EXPECT_NEAR(bar->transform().localPosition().x, c.x, 1e-4f);
        // Both go before the next row adds another object tagged MainCamera.
        GameObject::Destroy(bar);
        GameObject::Destroy(cameraObject);
        Steps(1);
    }
}

TEST_F(TowerLevelTest, ACommandPostStandsAndUpgradesAndSellsForNothing) {
    auto* post = Built<CommandPost>("TOWER_COMMAND_POST", {3, 3});
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->status(), UnitStatus::Working);
    EXPECT_EQ(post->GetPriceUpgrade(), 0) << "outside the price table";
    EXPECT_EQ(post->getPriceSale(), 0);
    Enemy({4, 3});
    // Read once the post stands, so the comparison at the end covers the fifty steps and the sale,
    // not the building.
    const int money = level->GetMoney();
    Steps(50);
    EXPECT_EQ(post->TargetUnitEnemy.Get(), nullptr) << "it never fires";
    EXPECT_EQ(post->DamageLog(), 0);
    post->sellTower();
    EXPECT_EQ(level->GetMoney(), money);
}
