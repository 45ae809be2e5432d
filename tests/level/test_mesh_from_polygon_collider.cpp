// CreateMeshFromPC2D: the object's polygon collider's outline becomes its mesh filter's mesh,
// cut into triangles that fill the outline and nothing else, and the mesh renderer draws it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/scene/MeshFilter.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/PolygonCollider2D.h"
#include "level/CreateMeshFromPC2D.h"

namespace {

// Takes half the cross product of two edges, reading x and y only. The absolute value makes the
// winding irrelevant, so triangles turned either way add up: (0,0), (2,0), (2,2) gives |2·2 − 0·2|
// / 2 = 2.
float Area(Vec3 a, Vec3 b, Vec3 c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

struct MeshFromColliderTest : ::testing::Test {
    World world;
    WorldScope scope{world};
};

}  // namespace

TEST_F(MeshFromColliderTest, TheOutlineBecomesAMeshThatFillsItExactly) {
    struct Case {
        const char* what;
        std::vector<Vec2> outline;
        float area;
    };
    // The expected areas come from rectangles: 2×2 = 4; the L is that square less a 1×1 corner, 3;
    // the comb is a 5×1 base plus three 1×2 teeth, 5 + 6 = 11. The last two are concave, so a
    // plain fan of triangles could spill into their gaps.
    for (const Case& c : {Case{"a square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
                          Case{"an L, clockwise", {{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}, 3},
                          Case{"a comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 11}}) {
        SCOPED_TRACE(c.what);
        GameObject* o = GameObject::Create(c.what);
        auto* collider = o->AddComponent<PolygonCollider2D>();
        collider->SetPoints(c.outline);
        auto* filter = o->AddComponent<MeshFilter>();
        auto* renderer = o->AddComponent<MeshRenderer>();
        o->AddComponent<CreateMeshFromPC2D>();
        world.Step(0.02);
        // An assertion that stops the test, because the next line dereferences the mesh.
        ASSERT_TRUE(filter->mesh());
        const Mesh& mesh = *filter->mesh();
        ASSERT_EQ(mesh.vertices.size(), c.outline.size());
        for (size_t i = 0; i < c.outline.size(); ++i)
            EXPECT_EQ(mesh.vertices[i], (Vec3{c.outline[i].x, c.outline[i].y, 0}));
        // Cutting a simple outline of n corners without adding points gives n − 2 triangles: 2 for
        // the square, 4 for the L, 10 for the comb. Stopping here on a mismatch also keeps k + 1
        // and k + 2 inside the list below.
        ASSERT_EQ(mesh.triangles.size(), (c.outline.size() - 2) * 3);
        float area = 0;
        for (size_t k = 0; k < mesh.triangles.size(); k += 3) {
            const Vec3 a = mesh.vertices[mesh.triangles[k]], b = mesh.vertices[mesh.triangles[k + 1]],
                       d = mesh.vertices[mesh.triangles[k + 2]];
            area += Area(a, b, d);
            // A triangle's centroid lies inside it, so this catches one that bridges a gap, which
            // the summed area could miss if another part were left uncovered.
            const Vec2 centre{(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3};
            EXPECT_TRUE(collider->OverlapPoint(centre)) << "triangle " << k / 3 << " lies outside the outline";
        }
        EXPECT_NEAR(area, c.area, 1e-4f);
        EXPECT_EQ(renderer->triangles(), mesh.triangles) << "the renderer draws the new mesh";
        GameObject::Destroy(o);
        world.Step(0.02);
    }
}

TEST_F(MeshFromColliderTest, WithoutAColliderOrAFilterNothingIsMadeAndTheObjectIsNamed) {
    Log::SetQuiet(true);
    GameObject* o = GameObject::Create("NoFilter");
    o->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {1, 0}, {0, 1}});
    o->AddComponent<CreateMeshFromPC2D>();
    GameObject* p = GameObject::Create("NoCollider");
    auto* filter = p->AddComponent<MeshFilter>();
    p->AddComponent<CreateMeshFromPC2D>();
    // Read just before the step, so the two extra errors are the step's own, one for each
    // incomplete object. The last one names the object created second.
    const int errors = Log::ErrorCount();
    world.Step(0.02);
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), errors + 2);
    EXPECT_NE(Log::LastError().find("\"NoCollider\""), std::string::npos) << Log::LastError();
    EXPECT_FALSE(filter->mesh());
}
