#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class MeshRenderer;

// Turns the mesh an effect draws with another node: the mesh's corners as first read are turned
// by the target's angle and put back into the drawer's mesh once a frame, after every update and
// before the frame is drawn.
class ParticleRotate : public Component {
public:
    // The drawer whose mesh it turns; its object's own when none is given.
    MeshRenderer* drawer = nullptr;
    // Its own copy of the drawer's mesh (the one the drawer now draws), the corners as first
    // read, and the turned corners.
    std::vector<Vec2> mesh;
    std::vector<Vec2> vertices;
    std::vector<Vec2> rvertices;
    // The node whose angle turns the mesh; nothing turns while it is missing.
    Ref<GameObject> Target;

    void Awake() override;
    void LateUpdate() override;
    // Whether it holds its copy of the mesh.
    bool HasMesh() const { return hasMesh_; }

private:
    bool hasMesh_ = false;
};
