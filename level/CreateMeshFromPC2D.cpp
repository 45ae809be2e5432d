/*
 * Builds a flat mesh from the collider's outline once, at the start, so later changes to the
 * outline do not reach it.
 */
#include "level/CreateMeshFromPC2D.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Triangulator.h"
#include "engine/scene/MeshFilter.h"
#include "engine/scene/PolygonCollider2D.h"

void CreateMeshFromPC2D::Start() {
    const PolygonCollider2D* collider = gameObject()->GetComponent<PolygonCollider2D>();
    MeshFilter* filter = gameObject()->GetComponent<MeshFilter>();
    if (!collider || !filter) {
        // With both parts absent, the message names only the collider.
        Log::Error("\"" + gameObject()->name() + "\": a mesh from the polygon collider needs " +
                   (collider ? "a mesh filter" : "a 2D polygon collider") + " on the object; none made");
        return;
    }
    auto mesh = std::make_shared<Mesh>();
    for (Vec2 p : collider->points()) mesh->vertices.push_back({p.x, p.y, 0});
    // The triangles refer to corners by index, so the vertices must keep the order of the
    // collider's points.
    mesh->triangles = Triangulator::Triangulate(collider->points());
    filter->SetMesh(std::move(mesh));
}
