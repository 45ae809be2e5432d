// The shell towers as the player sees them: a frame drawn offscreen with a rocket launcher, a
// howitzer and a tornado tower firing, their shells in the air above their shadows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ShellFixture.h"
#include "TowerPictures.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"
#include "towers/Howitzer.h"
#include "towers/RocketLauncher.h"
#include "towers/Tornado.h"

namespace {

using ShellPicture = ShellLevelTest;

// Runs the real firing loop until the three shells fly at once, draws a single frame and then
// compares pixels at the projected positions of each body and shadow.
TEST_F(ShellPicture, FlyingShellsAreDrawnOverTheGroundWithTheirShadowsBeside) {
    auto device = RenderDevice::CreateOffscreen(640, 400);
    RenderSystem system(world, *device);
    // Half the view height is 10, so 400 pixels cover 20 units; the view is 32 units wide and
    // holds the towers and enemies placed below.
    Camera* camera = MainCamera({0, 0}, 10);  // 20 pixels a world unit
    camera->backgroundColor = Color{0.36f, 0.45f, 0.28f, 1};
    auto* rocket = Built<RocketLauncher>("TOWER_ROCKET_LAUNCHER", {-10, -5}, 3);
    auto* howitzer = Built<Howitzer>("TOWER_HOWITZER", {0, -6}, 2);
    auto* tornado = Built<Tornado>("TOWER_TORNADO", {10, -5}, 1);
    for (Vec2 at : {Vec2{-12, 5}, Vec2{-6, 6}, Vec2{0, 6}, Vec2{6, 5}, Vec2{12, 4}}) Enemy(at);
    // Fire until each tower has a shell in the air.
    auto flying = [](Weapon* w) { return w && w->status() == UnitStatus::Working && w->LifeTime > 0.3f; };
    int steps = 0;
    // The three conditions must hold in the same step, since a shell that has landed no longer
    // counts.
    while (steps < 600 && !(flying(rocket->lastMissile()) && flying(howitzer->lastShell()) && flying(tornado->lastShell()))) {
        Steps(1);
        ++steps;
    }
    ASSERT_LT(steps, 600) << "every tower fired";
    system.DrawFrame();
    const Image frame = device->ReadLastFrame();
    // Saved only on request through the environment variable; the checks below use the image in
    // memory.
    if (const char* file = std::getenv("TD_SHELL_PICTURE")) frame.SavePng(file);
    // A pixel near the corner, away from the towers, serves as the reference for bare ground.
    Pixel ground = frame.Get(2, 2);
    for (Weapon* shell : {static_cast<Weapon*>(rocket->lastMissile()), static_cast<Weapon*>(howitzer->lastShell()),
                          static_cast<Weapon*>(tornado->lastShell())}) {
        SCOPED_TRACE(shell->UniqueName());
        Vec2 body = camera->WorldToScreenPoint(shell->ModelObject->transform().position());
        Pixel p = frame.Get(int(body.x), int(body.y));
        EXPECT_GT(std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b), 40)
            << "the shell's body shows";
        Vec2 shadow = camera->WorldToScreenPoint(shell->ModelObjectShadow->transform().position());
        // At 20 pixels a unit, 3 pixels are 0.15 world units.
        EXPECT_GT(Vec2::Distance(body, shadow), 3) << "its shadow falls beside it";
        Pixel s = frame.Get(int(shadow.x), int(shadow.y));
        EXPECT_LT(s.r + s.g + s.b, ground.r + ground.g + ground.b) << "and darkens the ground";
    }
}

}  // namespace
