#pragma once
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/render/RenderDevice.h"

// One point of a drawn line: where, how wide, in what colour.
struct PolylinePoint {
    Vec2 position;
    float width = 1;
    Color color;
};

// The triangles of a line through points, each with its own width and colour (line and
// trail renderers): a strip two vertices wide, joints mitred up to `miterLimit` times the
// half width. Texture u runs 0..1 along the line, v 0..1 across it.
class PolylineMesh {
public:
    static void Build(std::span<const PolylinePoint> points, bool closed, std::vector<Vertex>& vertices,
                      std::vector<int>& indices, float miterLimit = 3.f);
};
