#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/scene/Mesh.h"

// Holds the mesh its object shows: the mesh renderer of the same object draws it.
class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    // Gives the object a mesh (null: none) and hands it to the object's mesh renderer, if any.
    void SetMesh(std::shared_ptr<Mesh> mesh);

private:
    std::shared_ptr<Mesh> mesh_;
};
