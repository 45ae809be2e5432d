#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"
#include "level/CameraLevel.h"

// The road marker, drawn at the angle the path preview gives it for a direction, points that way
// on the screen: its tip lies ahead of its centre, and nothing of it behind.
TEST(PathMarkerPicture, AMarkerPointsTheWayItsLaneRuns) {
    World world;
    WorldScope scope(world);
    auto device = RenderDevice::CreateOffscreen(400, 400);
    RenderSystem system(world, *device);
    GameObject* c = GameObject::Create("Main Camera");
    c->SetTag("MainCamera");
    Camera* camera = c->AddComponent<Camera>();
    camera->orthographicSize = 1;  // 200 pixels a world unit
    camera->backgroundColor = Color::Black();
    RegisterLevelCameraTemplates();

    for (Vec2 v : {Vec2{1, 0}, Vec2{0, 1}, Vec2{1, -0.5f}, Vec2{-0.6f, 0.8f}, Vec2{-1, -1}}) {
        SCOPED_TRACE(testing::Message() << v.x << ", " << v.y);
        Vec2 d = v.Normalized();
        float angle = std::atan2(d.y, d.x) * 57.29578f - 90;
        GameObject* marker = Templates::Instantiate("SpritePathGround", {0, 0}, angle);
        system.DrawFrame();
        const Image frame = device->ReadLastFrame();
        auto lit = [&](Vec2 world) {
            Vec2 s = camera->WorldToScreenPoint(world);
            Pixel p = frame.Get(int(s.x), int(s.y));
            return p.r + p.g + p.b > 300;
        };
        EXPECT_TRUE(lit(d * 0.3f)) << "the tip's side";
        EXPECT_FALSE(lit(d * -0.3f)) << "behind the notch";
        GameObject::Destroy(marker);
        world.Step(0.02);
    }
}
