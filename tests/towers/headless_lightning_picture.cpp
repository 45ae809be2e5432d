// A picture of a lightning tower firing on Level 01's ground: its chain of bolts is drawn where
// the bolts' points are, over the enemies, and goes when the attack ends. The picture is kept in
// the build folder (screenshots/lightning-firing.png) to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "LightningFixture.h"
#include "TowerPictures.h"
#include "engine/Paths.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "level/EnemySprites.h"
#include "level/LevelDescription.h"
#include "level/LevelScenery.h"
#include "towers/LightningSprites.h"
#include "towers/TowerSprites.h"

namespace {

using LightningPicture = LightningLevelTest;

// Whether a bolt's light is on the screen near a point: a bright, blue-white pixel.
bool BoltLightNear(const Image& frame, Vec2 screen) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            Pixel p = frame.Get(int(screen.x) + dx, int(screen.y) + dy);
            if (p.b > 225 && p.g > 190 && p.r > 150 && p.b >= p.r) return true;
        }
    return false;
}

TEST_F(LightningPicture, ATowerFiringOnTheLevelShowsItsChainOfBolts) {
    std::optional<LevelDescription> map = LevelDescription::Load("Level 01");
    ASSERT_TRUE(map);
    EnemySprites::Register(Sprites::Library());
    LevelScenery::Build(*map, *data);
    level->shadowVector = map->shadow;

    auto device = RenderDevice::CreateOffscreen(800, 500);
    RenderSystem system(world, *device);
    Camera* camera = MainCamera({7, 4.2f}, 4.5f);

    Lightning* tower = Bought({8.5f, 2.5f}, 2);
    ASSERT_EQ(tower->DamageCountTargets, 4);
    // Four vehicles on the road's bend, drawn as the enemies are.
    struct Car {
        Vec2 at;
        float angle;
        const char* sprite;
    };
    std::vector<UnitEnemy*> cars;
    for (Car c : {Car{{4.2f, 3.2f}, -35, "enemy_car_1"}, Car{{5.5f, 4.9f}, -40, "enemy_car_2"},
                  Car{{7.5f, 6.0f}, -80, "enemy_tank_1"}, Car{{9.8f, 6.25f}, -95, "enemy_car_1"}}) {
        UnitEnemy* e = Enemy(c.at, 1e6f);
        e->transform().SetAngle(c.angle);
        auto* body = e->gameObject()->AddComponent<SpriteRenderer>();
        body->SetSprite(c.sprite);
        body->SetSortingLayerName(SortingLayers::Ground);
        cars.push_back(e);
    }
    Steps(3);
    ASSERT_GE(tower->CountOfTowerFire, 1);
    ASSERT_EQ(tower->DamageTargetsList[0].Get(), cars[2]) << "the nearest to the tower";
    system.DrawFrame();
    Image firing = device->ReadLastFrame();
    std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(firing.SavePng((folder / "lightning-firing.png").string()));

    // Each of the four bolts lights the screen along its own points, away from its ends.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        LightningRenderer* bolt = tower->lightningEffect(n);
        ASSERT_TRUE(bolt->isShown());
        int lit = 0;
        for (int v : {16, 24, 32, 40, 48})
            lit += BoltLightNear(firing, camera->WorldToScreenPoint(bolt->lineRenderer->GetPosition(v)));
        EXPECT_GE(lit, 4) << "of 5 points along the bolt";
    }
    // The ground far from the bolts stays the meadow's green.
    Pixel meadow = firing.Get(int(camera->WorldToScreenPoint({12.5f, 1}).x), int(camera->WorldToScreenPoint({12.5f, 1}).y));
    EXPECT_GT(meadow.g, meadow.b + 20);

    // Once the attack ends the bolts go, and their light with them.
    std::vector<Vec2> middles;
    for (int n = 1; n <= 4; ++n) middles.push_back(tower->lightningEffect(n)->lineRenderer->GetPosition(32));
    for (UnitEnemy* e : cars) e->VirtualPosition = {30, 30};
    Steps(30);  // the flares' and the glow's last particles live out
    system.DrawFrame();
    Image after = device->ReadLastFrame();
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(tower->lightningEffect(n)->isShown()) << n;
    int stillLit = 0;
    for (Vec2 m : middles) stillLit += BoltLightNear(after, camera->WorldToScreenPoint(m));
    EXPECT_EQ(stillLit, 0);
}

TEST_F(LightningPicture, EveryStageShowsItsOwnBodyAndCoil) {
    std::optional<LevelDescription> map = LevelDescription::Load("Level 01");
    ASSERT_TRUE(map);
    LevelScenery::Build(*map, *data);
    level->shadowVector = map->shadow;
    auto device = RenderDevice::CreateOffscreen(960, 200);
    RenderSystem system(world, *device);
    Camera* camera = MainCamera({-8, 7.5f}, 2.1f);
    for (int stage = 0; stage <= 5; ++stage) {
        SCOPED_TRACE(stage);
        Lightning* tower = Restored({-16.25f + 3.3f * static_cast<float>(stage), 7.5f}, stage);
        EXPECT_EQ(tower->spriteTower->spriteName(), TowerSprites::Body(kKind, stage));
        EXPECT_EQ(tower->spriteGun->spriteName(), LightningSprites::Coil(stage));
        EXPECT_EQ(tower->spriteGunShadow->spriteName(), LightningSprites::Coil(stage));
    }
    Steps(1);
    system.DrawFrame();
    Image picture = device->ReadLastFrame();
    std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.SavePng((folder / "lightning-stages.png").string()));
    // The discharge ball in each coil's middle is drawn blue-white over the body.
    for (int stage = 0; stage <= 5; ++stage) {
        Vec2 at = camera->WorldToScreenPoint({-16.25f + 3.3f * static_cast<float>(stage), 7.5f});
        Pixel p = picture.Get(int(at.x), int(at.y));
        EXPECT_GT(p.b, 200) << "stage " << stage;
        EXPECT_GT(p.b, p.r) << "stage " << stage;
    }
}

}  // namespace
