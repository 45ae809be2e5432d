// The 2D polygon collider's hit test, and the mesh filter whose mesh the mesh renderer draws.
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshFilter.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/PolygonCollider2D.h"
#include "engine/scene/RenderSystem.h"

namespace {

struct ColliderAndMesh : ::testing::Test {
    World world;
    WorldScope scope{world};
};

}  // namespace

TEST_F(ColliderAndMesh, APolygonColliderHoldsTheInsideOfItsOutlineWhereverItsObjectStands) {
    GameObject* o = GameObject::Create("collider");
    auto* collider = o->AddComponent<PolygonCollider2D>();
    EXPECT_FALSE(collider->OverlapPoint({0, 0})) << "no outline: nothing inside";
    // An L: the square (0..2, 0..2) without its upper right quarter.
    collider->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_EQ(collider->GetTotalPointCount(), 6);
    EXPECT_EQ(collider->pathCount(), 1);
    struct Case {
        Vec2 point;
        bool inside;
    };
    for (const Case& c : {Case{{0.5f, 0.5f}, true}, Case{{1.5f, 0.5f}, true}, Case{{0.5f, 1.5f}, true},
                          Case{{1.5f, 1.5f}, false}, Case{{2, 0.5f}, true}, Case{{3, 0.5f}, false}, Case{{-0.1f, 1}, false}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(collider->OverlapPoint(c.point), c.inside);
    }
    // Moved, turned and grown with its object.
    o->transform().SetPosition({10, 0});
    o->transform().SetAngle(90);
    o->transform().SetLocalScale({2, 2});
    EXPECT_TRUE(collider->OverlapPoint({10 - 1, 3}));   // local (1.5, 0.5)
    EXPECT_FALSE(collider->OverlapPoint({10 - 3, 3}));  // local (1.5, 1.5): the missing quarter
    EXPECT_FALSE(collider->OverlapPoint({1.5f, 0.5f}));
}

TEST_F(ColliderAndMesh, TheMeshRendererDrawsTheMeshOfItsObjectsMeshFilter) {
    auto device = RenderDevice::CreateOffscreen(200, 100);
    RenderSystem system{world, *device};
    GameObject* c = GameObject::Create("Main Camera");
    c->SetTag("MainCamera");
    auto* camera = c->AddComponent<Camera>();
    camera->backgroundColor = Color::Black();

    // A filter with its mesh before the renderer comes: the renderer takes it.
    GameObject* o = GameObject::Create("mesh");
    auto* filter = o->AddComponent<MeshFilter>();
    auto triangle = std::make_shared<Mesh>();
    triangle->vertices = {{-4, -4, 0}, {4, -4, 0}, {-4, 4, 0}};
    triangle->triangles = {0, 1, 2};
    filter->SetMesh(triangle);
    auto* renderer = o->AddComponent<MeshRenderer>();
    renderer->color = Color{0, 1, 0};
    EXPECT_EQ(renderer->triangles(), (std::vector<int>{0, 1, 2}));
    system.DrawFrame();
    auto green = [&](Vec2 world) {
        Vec2 s = camera->WorldToScreenPoint(world);
        return device->ReadLastFrame().Get(int(s.x), int(s.y)).g > 200;
    };
    EXPECT_TRUE(green({-3, -3}));
    EXPECT_FALSE(green({3, 3}));

    // A new mesh on the filter reaches the renderer; a triangle naming a missing corner is left out.
    auto square = std::make_shared<Mesh>();
    square->vertices = {{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}};
    square->triangles = {0, 1, 2, 0, 2, 3, 0, 3, 9};
    Log::SetQuiet(true);
    filter->SetMesh(square);
    Log::SetQuiet(false);
    EXPECT_EQ(renderer->triangles().size(), 6u);
    system.DrawFrame();
    EXPECT_TRUE(green({3, 3}));
    filter->SetMesh(nullptr);
    EXPECT_TRUE(renderer->triangles().empty());
}
