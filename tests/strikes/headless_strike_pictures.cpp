// The strike munitions as the player sees them, drawn offscreen: the nuclear missile in flight
// with its trail, its blast at the target, and the frost an EMP blast leaves. The frames go to
// the build folder's screenshots/ to be looked at.
#include <filesystem>

#include "StrikeFixture.h"
#include "engine/Paths.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"
#include "strikes/WBomberEmp.h"
#include "strikes/WMissleNuclear.h"
#include "towers/TowerPictures.h"

namespace {

// Draws the strike level without a window. The system needs the world, so it is made in SetUp
// after the base has run, and it goes before the device it draws with.
struct StrikePicture : StrikeLevelTest {
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(640, 400);
    std::unique_ptr<RenderSystem> system;
    Camera* camera = nullptr;

    void SetUp() override {
        StrikeLevelTest::SetUp();
        system = std::make_unique<RenderSystem>(world, *device);
        camera = MainCamera({0, 0}, 10);  // 20 pixels a world unit
        camera->backgroundColor = Color{0.36f, 0.45f, 0.28f, 1};
        StrikeExplosions::UseFor(*level);
    }

    // Saves the very frame it returns, so the picture in the folder is the one whose pixels the
    // test judged.
    Image Frame(const char* file) {
        system->DrawFrame();
        Image frame = device->ReadLastFrame();
        const std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        frame.SavePng((folder / file).string());
        return frame;
    }

    // Reads the pixel under a world point. At 20 pixels a unit, x = 6 lies 120 right of the middle
    // column, at 440. The point has to be in view, within 16 units sideways and 10 up or down.
    Pixel At(const Image& frame, Vec2 world) {
        Vec2 p = camera->WorldToScreenPoint(world);
        return frame.Get(int(p.x), int(p.y));
    }
};

// Adds the differences of the three channels, so a change of hue counts even at equal brightness:
// (100, 100, 100) against (110, 95, 100) gives 15.
int Difference(Pixel a, Pixel b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(StrikePicture, TheNuclearMissileFliesWithItsTrailAndBlastsAtItsTarget) {
    const Vec2 target{6, 2};
    for (Vec2 at : {Vec2{5, 1}, Vec2{7, 3}, Vec2{4, 3}}) Enemy(at, 10000);
    auto* missile = Munition<WMissleNuclear>("WeaponMissleNuclear", {-10, -6}, target,
                                             {{"WeaponVelosity", 9}, {"FireRadiusWeapon", 7}, {"Power", 2500}});
    // 45 steps are 0.9 s. At a speed of 9 that is about 8 of the 17.9 units to the target, so the
    // missile is still well in flight.
    Steps(45);
    ASSERT_EQ(missile->status(), UnitStatus::Working);
    const Image flying = Frame("nuclear_missile_flying.png");
    const Pixel ground = flying.Get(2, 2);
    EXPECT_GT(Difference(At(flying, missile->ModelObject->transform().position()), ground), 40) << "the missile shows";
    // Its smoke trail lies behind it.
    const float a = missile->VirtualAngle * Mathf::Deg2Rad;
    // An angle of 0 points up, so the heading is (-sin a, cos a). Taking 1.5 of it from the
    // position gives a point 30 pixels behind.
    const Vec2 behind = missile->VirtualPosition - Vec2{-std::sin(a), std::cos(a)} * 1.5f;
    EXPECT_GT(Difference(At(flying, behind), ground), 20) << "its trail shows behind it";
    // The missile may be destroyed while the loop runs, so the loop asks the reference before it
    // reads the status.
    Ref<WMissleNuclear> ref(missile);
    for (int i = 0; i < 400 && ref && ref->status() == UnitStatus::Working; ++i) Steps(1);
    Steps(8);
    const Image blast = Frame("nuclear_blast.png");
    const Pixel centre = At(blast, target);
    EXPECT_GT(centre.r + centre.g + centre.b, ground.r + ground.g + ground.b + 120) << "the blast glows at the target";
    // The blast reaches far beyond a bomb's.
    EXPECT_GT(Difference(At(blast, target + Vec2{3.5f, 0}), ground), 30);
}

TEST_F(StrikePicture, AnEmpBlastLeavesAFrostOnTheGround) {
    const Vec2 target{0, 0};
    Enemy(target, 10000);
    // Equal lowest and highest speeds leave no spread in the flight.
    auto* bomb = Munition<WBomberEmp>("WeaponBomberEmp", {-6, 4}, target,
                                      {{"WeaponVelosityMin", 9}, {"WeaponVelosityMax", 9}, {"FireRadiusWeapon", 4},
                                       {"Power", 40}, {"VelosityCoeff", 0.25f}, {"LifeTime", 6}});
    Ref<WBomberEmp> ref(bomb);
    for (int i = 0; i < 400 && ref && ref->status() != UnitStatus::Remove; ++i) Steps(1);
    // Waits 1.2 s after the bomb is done, so that the frame shows what stays on the ground.
    Steps(60);
    const Image frost = Frame("emp_frost.png");
    const Pixel ground = frost.Get(2, 2);
    // About 2.55 from the centre: inside the radius of 4, and clear of the enemy standing on the
    // target.
    const Pixel ice = At(frost, target + Vec2{2.5f, 0.5f});
    EXPECT_GT(ice.b, ground.b + 30) << "the ground is blue with frost";
    // A white haze would raise blue and green alike and pass the check above. Here 40 more blue
    // with 40 more green fails, and with 25 more green passes.
    EXPECT_GT(ice.b - ground.b, ice.g - ground.g) << "bluer than the grass, not only lighter";
}

}  // namespace
