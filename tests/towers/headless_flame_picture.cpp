// Pictures of the flame-thrower and the nitrogen tower spraying enemies, drawn by the offscreen
// device and saved in the build folder's screenshots/ ("flame_tower_firing.png", "nitrogen_tower_firing.png"):
// the stream shows between the nozzle and the target in its own colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FlameFixture.h"
#include "TowerPictures.h"
#include "engine/Paths.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/SpriteRenderer.h"
#include "towers/FlameTowerSprites.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"

namespace {

using FlamePicture = FlameLevelTest;

struct Shot {
    const char* kind;
    const char* file;
    // Whether a pixel is of the stream's colour, and never of the ground's.
    bool (*isStream)(Pixel p);
};

const Shot kShots[] = {
    {"TOWER_FLAMETHROWER", "flame_tower_firing.png", [](Pixel p) { return p.r > 200 && p.r > p.b + 80; }},
    {"TOWER_NITROGEN", "nitrogen_tower_firing.png",
     [](Pixel p) { return p.b > 200 && p.r > 170 && p.g > 190; }},
};

TEST_F(FlamePicture, EachTowerSpraysItsTargetOnThePicture) {
    const Color ground = Color::Bytes(96, 118, 70);
    for (const Shot& shot : kShots) {
        SCOPED_TRACE(shot.kind);
        auto device = RenderDevice::CreateOffscreen(640, 480);
        RenderSystem system(world, *device);
        Camera* camera = MainCamera({2.5f, 6}, 4);  // 60 pixels a world unit
        camera->backgroundColor = ground;

        Tower* tower = Built(shot.kind, {5, 6}, 2);
        ASSERT_NE(tower, nullptr);
        UnitEnemy* target = Walker(PATH_TYPE::GROUND, 1, 7.5f, 1e7f, 0, 0.2f);
        UnitEnemy* neighbour = Walker(PATH_TYPE::GROUND, 1, 5.7f, 1e7f, 0, 0.2f);
        ASSERT_TRUE(target && neighbour);
        Steps(120);
        ASSERT_GT(tower->CountOfTowerFire, 0);
        system.DrawFrame();
        const Image frame = device->ReadLastFrame();
        const std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / shot.file;
        EXPECT_TRUE(frame.SavePng(file.string())) << file;

        // Along the middle of the way from the tower to its target the stream's colour shows.
        UnitEnemy* aimed = tower->TargetUnitEnemy.Get();
        ASSERT_NE(aimed, nullptr);
        Vec2 from = tower->VirtualPosition, to = aimed->transform().position();
        int streamPixels = 0, looked = 0;
        for (float f = 0.35f; f <= 0.8f; f += 0.05f) {
            Vec2 s = camera->WorldToScreenPoint(Vec2::Lerp(from, to, f));
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx) {
                    ++looked;
                    streamPixels += shot.isStream(frame.Get(int(s.x) + dx, int(s.y) + dy));
                }
        }
        EXPECT_GT(streamPixels, looked / 5) << "the stream shows";
        // And nowhere behind the tower.
        int behind = 0;
        Vec2 back = camera->WorldToScreenPoint(from + (from - to).Normalized() * 2.5f);
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) behind += shot.isStream(frame.Get(int(back.x) + dx, int(back.y) + dy));
        EXPECT_EQ(behind, 0);

        GameObject::Destroy(tower->gameObject());
        GameObject::Destroy(target->gameObject());
        GameObject::Destroy(neighbour->gameObject());
        GameObject::Destroy(camera->gameObject());
        level->TargetListGround.clear();
        Steps(1);
    }
}

// Every stage has its own painted turret, and a built tower shows the one of its stage.
TEST_F(FlamePicture, EveryStageHasItsOwnTurretAndATowerShowsItsStage) {
    SpriteLibrary library;
    FlameTowerSprites::Register(library);
    int errors = Log::ErrorCount();
    for (const char* kind : {"TOWER_FLAMETHROWER", "TOWER_NITROGEN"}) {
        SCOPED_TRACE(kind);
        long previous = -1;
        for (const std::string& name : FlameTowerSprites::TurretList(kind)) {
            Sprite sprite = library.Get(name);
            ASSERT_TRUE(sprite.Valid()) << name;
            const Image& pixels = sprite.texture->Pixels();
            auto [opaque, sum] = MeasurePicture(pixels);
            EXPECT_GT(opaque, pixels.Width() * pixels.Height() / 10) << name;
            EXPECT_EQ(pixels.At(0, 0).a, 0) << "the corners stay clear: " << name;
            EXPECT_NE(sum, previous) << "a stage looks like the one before: " << name;
            previous = sum;
            if (const char* folder = std::getenv("TD_TOWER_SPRITE_DIR")) pixels.SavePng(std::string(folder) + "/" + name + ".png");
        }
        Tower* tower = Built(kind, {0, 0}, 2);
        EXPECT_EQ(tower->spriteTower->spriteName(), FlameTowerSprites::Turret(kind, 2));
        EXPECT_EQ(tower->spriteTowerShadow->spriteName(), FlameTowerSprites::Turret(kind, 2));
        GameObject::Destroy(tower->gameObject());
        Steps(1);
    }
    for (const char* particle : {FlameTowerSprites::FlamePuff, FlameTowerSprites::FrostPuff})
        EXPECT_TRUE(library.Get(particle).Valid()) << particle;
    EXPECT_EQ(Log::ErrorCount(), errors);
}

}  // namespace
