#pragma once
#include <vector>

#include "engine/input/Vec3.h"

// A mesh: corners in its object's own space and triangles as index triples into them.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
};
