/*
 * Cuts polygons by ear clipping. Triangulate first builds a ring of outline indices without
 * repeats, turns it counter-clockwise, then keeps cutting off corners whose triangle holds no
 * other ring corner until three remain. Corners are never copied or moved, so the returned indices
 * refer to the caller's outline.
 */
#include "engine/render/Triangulator.h"

#include "engine/Log.h"

namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Whether p lies inside or on triangle abc, which runs counter-clockwise.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

// Sums the cross product of each edge's ends (shoelace formula): the square (0,0), (1,0), (1,1),
// (0,1) gives 0 + 0 + 1 + 1 = 2.
float Triangulator::DoubleArea(std::span<const Vec2> outline) {
    float area = 0;
    for (size_t i = 0, j = outline.size() ? outline.size() - 1 : 0; i < outline.size(); j = i++)
        area += outline[j].x * outline[i].y - outline[i].x * outline[j].y;
    return area;
}

std::vector<int> Triangulator::Triangulate(std::span<const Vec2> outline) {
    std::vector<int> triangles;
    // Drop repeated corners (a closing copy of the first one too).
    std::vector<int> ring;
    for (int i = 0; i < static_cast<int>(outline.size()); ++i) {
        if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y)) return triangles;
        // Compares with the last corner kept, not the last one read, so a run of tiny steps still
        // adds a corner once it has moved about 1e-6.
        if (!ring.empty() && (outline[i] - outline[ring.back()]).SqrLength() < 1e-12f) continue;
        ring.push_back(i);
    }
    while (ring.size() > 1 && (outline[ring.front()] - outline[ring.back()]).SqrLength() < 1e-12f) ring.pop_back();
    if (ring.size() < 3) return triangles;
    float area = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        area += outline[ring[j]].x * outline[ring[i]].y - outline[ring[i]].x * outline[ring[j]].y;
    if (std::fabs(area) < 1e-10f) return triangles;
    // Work counter-clockwise; the triangles keep the outline's own winding.
    bool reversed = area < 0;
    if (reversed) std::reverse(ring.begin(), ring.end());

    triangles.reserve((ring.size() - 2) * 3);
    // A crossed ring may have no ear left, and the walk would circle forever; four corners get 4 *
    // 4 + 8 = 24 steps.
    size_t guard = ring.size() * ring.size() + 8;
    size_t i = 0;
    while (ring.size() > 3 && guard-- > 0) {
        size_t n = ring.size();
        size_t prev = (i + n - 1) % n, next = (i + 1) % n;
        Vec2 a = outline[ring[prev]], b = outline[ring[i]], c = outline[ring[next]];
        float turn = Cross(a, b, c);
        bool ear = turn > 0;
        if (turn == 0) {
            // A straight corner adds nothing: drop it.
            ring.erase(ring.begin() + i);
            i %= ring.size();
            continue;
        }
        for (size_t k = 0; ear && k < n; ++k) {
            if (k == prev || k == i || k == next) continue;
            Vec2 p = outline[ring[k]];
            // Corners at the same place as a, b or c would count as inside, since InTriangle
            // includes the edges, and block a valid ear.
            if (p == a || p == b || p == c) continue;
            if (InTriangle(p, a, b, c)) ear = false;
        }
        if (ear) {
            if (reversed) triangles.insert(triangles.end(), {ring[next], ring[i], ring[prev]});
            else triangles.insert(triangles.end(), {ring[prev], ring[i], ring[next]});
            ring.erase(ring.begin() + i);
            // Steps back to the previous corner, whose angle the cut has just changed.
            i = (i + ring.size() - 1) % ring.size();
        } else {
            i = (i + 1) % n;
        }
    }
    if (ring.size() == 3) {
        if (reversed) triangles.insert(triangles.end(), {ring[2], ring[1], ring[0]});
        else triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
    } else {
        Log::Warning("mesh: a polygon of " + std::to_string(outline.size()) +
                     " corners crosses itself; only part of it is filled");
    }
    return triangles;
}
