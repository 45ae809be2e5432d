#pragma once
#include "engine/Component.h"

// At its first frame, gives its object's mesh filter a mesh cut from the outline of the object's
// 2D polygon collider (its corners at z 0, the triangles by ear clipping). No level carries it.
class CreateMeshFromPC2D : public Component {
public:
    void Start() override;
};
