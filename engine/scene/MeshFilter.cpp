/*
 * Shares ownership of the mesh and has the renderer copy its corners and triangles, so later edits
 * need another SetMesh.
 */
#include "engine/scene/MeshFilter.h"

#include "engine/GameObject.h"
#include "engine/scene/MeshRenderer.h"

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    if (MeshRenderer* renderer = gameObject()->GetComponent<MeshRenderer>()) renderer->SetMesh(mesh_.get());
}
