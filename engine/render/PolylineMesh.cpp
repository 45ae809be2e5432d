/*
 * Turns a line of points with widths and colours into a textured band of triangles. It drops
 * unusable points, measures the length along the line, then emits two vertices per joint and two
 * triangles per segment. Output is appended, so several lines can share the buffers, while the
 * member vectors are scratch space refilled by each call. Lines with fewer than two distinct
 * points add nothing.
 */
#include "engine/render/PolylineMesh.h"

void PolylineMesh::Build(std::span<const PolylinePoint> input, bool closed, std::vector<Vertex>& vertices,
                         std::vector<int>& indices, float miterLimit) {
    // Points on top of each other have no direction: keep the first of them.
    std::vector<PolylinePoint>& points = points_;
    points.clear();
    for (const PolylinePoint& p : input) {
        if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y)) continue;
        if (!points.empty() && (p.position - points.back().position).SqrLength() < 1e-8f) continue;
        points.push_back(p);
    }
    // A closed input may repeat its first point at the end, which would make a closing segment of
    // no length.
    if (closed && points.size() > 2 && (points.front().position - points.back().position).SqrLength() < 1e-8f)
        points.pop_back();
    size_t n = points.size();
    if (n < 2) return;
    // Two points enclose nothing, so they are drawn as an open line.
    closed = closed && n > 2;

    along_.assign(n + 1, 0.f);
    for (size_t i = 1; i <= n; ++i) {
        if (i == n && !closed) break;
        along_[i] = along_[i - 1] + Vec2::Distance(points[i - 1].position, points[i % n].position);
    }
    float total = along_[closed ? n : n - 1];
    if (total <= 0) return;

    // Each segment's normal once: it serves the joints at both its ends.
    const size_t segments = closed ? n : n - 1;
    normals_.resize(segments);
    for (size_t i = 0; i < segments; ++i) {
        Vec2 d = (points[(i + 1) % n].position - points[i].position).Normalized();
        normals_[i] = {-d.y, d.x};
    }
    int base = static_cast<int>(vertices.size());
    // A closed line emits its first point twice, with u at 0 and at 1; sharing those vertices
    // would run the texture backwards over the last segment.
    size_t count = closed ? n + 1 : n;
    for (size_t k = 0; k < count; ++k) {
        size_t i = k % n;
        const PolylinePoint& p = points[i];
        float half = std::max(p.width, 0.f) / 2;
        Vec2 offset;
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        // Segment i starts at point i, so the incoming one is i - 1, wrapping to the last for a
        // closed line.
        Vec2 nIn = hasPrev ? normals_[(i + n - 1) % n] : Vec2{};
        Vec2 nOut = hasNext ? normals_[i] : Vec2{};
        if (!hasPrev) {
            offset = nOut * half;
        } else if (!hasNext) {
            offset = nIn * half;
        } else {
            Vec2 miter = (nIn + nOut).Normalized();
            float cosine = Vec2::Dot(miter, nIn);
            // A joint that doubles back has no miter: fall back to the incoming side.
            if (miter.SqrLength() < 0.5f || cosine < 1e-3f) {
                offset = nIn * half;
            } else {
                // Dividing by the cosine keeps the band's width through the bend: a right angle
                // with half at 2 gives 2 / 0.707 = 2.83. The limit, a multiple of half, stops
                // sharp corners from shooting out.
                float length = std::min(half / cosine, half * std::max(miterLimit, 1.f));
                offset = miter * length;
            }
        }
        float u = along_[k] / total;
        vertices.push_back({p.position + offset, p.color, {u, 0}});
        vertices.push_back({p.position - offset, p.color, {u, 1}});
    }
    for (size_t k = 0; k + 1 < count; ++k) {
        // Each joint owns two vertices, and base skips those already in the buffer.
        int a = base + static_cast<int>(2 * k);
        indices.insert(indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
}
