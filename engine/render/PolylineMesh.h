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
// half width. Texture u runs 0..1 along the line, v 0..1 across it. One mesh keeps its
// working memory from line to line, so that a frame of many lines allocates nothing.
class PolylineMesh {
public:
    // Adds the strip to `vertices` and `indices` (indices counted from the vertices already there).
    void Build(std::span<const PolylinePoint> points, bool closed, std::vector<Vertex>& vertices,
               std::vector<int>& indices, float miterLimit = 3.f);

private:
    std::vector<PolylinePoint> points_;
    std::vector<float> along_;
    // The normal of each segment, from point i to the next.
    std::vector<Vec2> normals_;
};
