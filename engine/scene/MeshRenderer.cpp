#include "engine/scene/MeshRenderer.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Triangulator.h"
#include "engine/scene/MeshFilter.h"
#include "engine/scene/RenderContext.h"

namespace {

// A corner of a piece being cut: where it is in the object's own space, where in texture
// repeats (s to the right, t up), and which edges of the triangle it lies on (bits 0..2).
struct Corner {
    Vec2 local;
    Vec2 st;
    int edges = 0;
};

// Keeps the part of a convex piece on one side of a grid line of the texture (`axis` 0: s, 1: t,
// at `limit`). Points where the line crosses a triangle edge are worked out from that edge's
// two ends, taken in a fixed order, so two pieces that meet there (across a cell boundary or
// the edge shared with the next triangle) get exactly the same point and no crack shows.
// The texture's grid over the object's space: st = local / repeat * scale + offset.
struct TileMap {
    Vec2 repeat, scale, offset;
    Vec2 ToTile(Vec2 local) const {
        return {local.x / repeat.x * scale.x + offset.x, local.y / repeat.y * scale.y + offset.y};
    }
    Vec2 ToLocal(Vec2 st) const {
        return {(st.x - offset.x) / scale.x * repeat.x, (st.y - offset.y) / scale.y * repeat.y};
    }
};

void ClipAxis(std::vector<Corner>& poly, std::vector<Corner>& scratch, int axis, float limit, bool keepAbove,
              const Corner tri[3], const TileMap& map) {
    scratch.clear();
    size_t n = poly.size();
    auto value = [&](const Corner& c) { return axis == 0 ? c.st.x : c.st.y; };
    auto inside = [&](const Corner& c) { return keepAbove ? value(c) >= limit : value(c) <= limit; };
    auto cross = [&](Corner a, Corner b) {
        int shared = a.edges & b.edges;
        int edge = -1;
        for (int e = 0; e < 3; ++e)
            if (shared & (1 << e)) edge = e;
        if (edge >= 0) {
            // On a triangle edge: from its own two ends.
            a = tri[edge];
            b = tri[(edge + 1) % 3];
            a.edges = b.edges = 0;
        } else {
            float otherA = axis == 0 ? a.st.y : a.st.x, otherB = axis == 0 ? b.st.y : b.st.x;
            if (otherA == otherB) {
                // Along a grid line of the other axis: the crossing is a corner of the grid.
                Vec2 st = axis == 0 ? Vec2{limit, otherA} : Vec2{otherA, limit};
                return Corner{map.ToLocal(st), st, 0};
            }
        }
        // A fixed order of the two ends: the same point whichever way the edge is walked.
        if (a.local.x > b.local.x || (a.local.x == b.local.x && a.local.y > b.local.y)) std::swap(a, b);
        float f = (limit - value(a)) / (value(b) - value(a));
        Corner out{Vec2::Lerp(a.local, b.local, f), Vec2::Lerp(a.st, b.st, f), edge >= 0 ? 1 << edge : 0};
        (axis == 0 ? out.st.x : out.st.y) = limit;
        return out;
    };
    for (size_t i = 0; i < n; ++i) {
        const Corner& a = poly[i];
        const Corner& b = poly[(i + 1) % n];
        bool ina = inside(a), inb = inside(b);
        if (ina) scratch.push_back(a);
        if (ina != inb) scratch.push_back(cross(a, b));
    }
    poly.swap(scratch);
}

constexpr long MaxPieces = 20000;

}  // namespace

MeshRenderer::MeshRenderer() : material(Material::Create()) {}

void MeshRenderer::SetPolygon(std::vector<Vec2> outline) {
    outline_ = std::move(outline);
    triangles_ = Triangulator::Triangulate(outline_);
}

void MeshRenderer::SetMesh(const Mesh* mesh) {
    outline_.clear();
    triangles_.clear();
    if (!mesh) return;
    for (const Vec3& v : mesh->vertices) outline_.push_back({v.x, v.y});
    const int count = static_cast<int>(outline_.size());
    int dropped = 0;
    for (size_t k = 0; k + 2 < mesh->triangles.size(); k += 3) {
        const int a = mesh->triangles[k], b = mesh->triangles[k + 1], c = mesh->triangles[k + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            ++dropped;
            continue;
        }
        triangles_.insert(triangles_.end(), {a, b, c});
    }
    if (dropped > 0)
        Log::Warning("mesh \"" + name() + "\": " + std::to_string(dropped) +
                     " triangles name corners the mesh does not have; left out");
}

void MeshRenderer::Awake() {
    if (const MeshFilter* filter = gameObject()->GetComponent<MeshFilter>(); filter && filter->mesh())
        SetMesh(filter->mesh().get());
}

Vec2 MeshRenderer::textureWorldSize() const {
    if (textureSize_.x > 0 && textureSize_.y > 0) return textureSize_;
    if (material && material->mainTexture.Valid()) return material->mainTexture.WorldSize();
    return {1, 1};
}

bool MeshRenderer::WorldBounds(Rect& bounds) const {
    if (triangles_.empty()) return false;
    const Transform& t = transform();
    Vec2 first = t.TransformPoint(outline_[0]);
    float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (Vec2 local : outline_) {
        Vec2 p = t.TransformPoint(local);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    bounds = {minX, minY, maxX - minX, maxY - minY};
    return true;
}

void MeshRenderer::Draw(RenderContext& context) {
    if (triangles_.empty()) return;
    Material plain;
    const Material& m = material ? *material : plain;
    Color tint = color * m.color;
    if (tint.a <= 0) return;
    if (m.mainTexture.Valid()) {
        DrawTiled(context, m, tint);
        return;
    }
    const Transform& t = transform();
    vertices_.clear();
    for (Vec2 local : outline_) vertices_.push_back({context.ToScreen(t.TransformPoint(local)), tint, {0, 0}});
    context.AddTriangles(nullptr, m.blendMode, vertices_, triangles_);
}

void MeshRenderer::DrawTiled(RenderContext& context, const Material& m, Color tint) {
    const Transform& t = transform();
    Vec2 repeat = textureWorldSize();
    Vec2 scale = m.mainTextureScale;
    Vec2 offset = m.mainTextureOffset;
    bool stretched = !std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(scale.x) ||
                     !std::isfinite(scale.y) || scale.x == 0 || scale.y == 0 || !(repeat.x > 0) ||
                     !(repeat.y > 0) || !std::isfinite(repeat.x) || !std::isfinite(repeat.y);
    TileMap map{repeat, scale, offset};
    auto tileOf = [&](Vec2 local) { return map.ToTile(local); };

    // Count the pieces first: a huge scale would cut the mesh into millions.
    if (!stretched) {
        long pieces = 0;
        for (size_t k = 0; k + 2 < triangles_.size() && pieces <= MaxPieces; k += 3) {
            Vec2 a = tileOf(outline_[triangles_[k]]), b = tileOf(outline_[triangles_[k + 1]]),
                 c = tileOf(outline_[triangles_[k + 2]]);
            float s0 = std::floor(std::min({a.x, b.x, c.x})), s1 = std::ceil(std::max({a.x, b.x, c.x}));
            float t0 = std::floor(std::min({a.y, b.y, c.y})), t1 = std::ceil(std::max({a.y, b.y, c.y}));
            pieces += long(std::max(s1 - s0, 1.f)) * long(std::max(t1 - t0, 1.f));
        }
        if (pieces > MaxPieces) {
            if (!warnedPieces_)
                Log::Warning("mesh \"" + name() + "\": its texture repeats too often to cut; drawn stretched");
            warnedPieces_ = true;
            stretched = true;
        }
    }

    const Sprite& sprite = m.mainTexture;
    const Texture& texture = *sprite.texture;
    if (texture.Width() <= 0 || texture.Height() <= 0) return;
    Rect src = sprite.source;
    float texW = float(texture.Width()), texH = float(texture.Height());
    auto uvOf = [&](float u, float v) {
        // v counts up the repeat; the texture's v runs down.
        return Vec2{(src.x + Mathf::Clamp01(u) * src.width) / texW, (src.y + (1 - Mathf::Clamp01(v)) * src.height) / texH};
    };

    vertices_.clear();
    indices_.clear();
    if (stretched) {
        // The whole texture once over the outline's bounds.
        float minX = outline_[0].x, maxX = minX, minY = outline_[0].y, maxY = minY;
        for (Vec2 p : outline_) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        for (Vec2 p : outline_) {
            float u = maxX > minX ? (p.x - minX) / (maxX - minX) : 0, v = maxY > minY ? (p.y - minY) / (maxY - minY) : 0;
            vertices_.push_back({context.ToScreen(t.TransformPoint(p)), tint, uvOf(u, v)});
        }
        context.AddTriangles(&texture, m.blendMode, vertices_, triangles_);
        return;
    }

    std::vector<Corner> poly, scratch;
    for (size_t k = 0; k + 2 < triangles_.size(); k += 3) {
        Corner tri[3];
        for (int j = 0; j < 3; ++j) {
            Vec2 local = outline_[triangles_[k + j]];
            // Corner j starts edge j and ends edge j - 1.
            tri[j] = {local, tileOf(local), (1 << j) | (1 << ((j + 2) % 3))};
        }
        float s0 = std::floor(std::min({tri[0].st.x, tri[1].st.x, tri[2].st.x}));
        float s1 = std::ceil(std::max({tri[0].st.x, tri[1].st.x, tri[2].st.x}));
        float t0 = std::floor(std::min({tri[0].st.y, tri[1].st.y, tri[2].st.y}));
        float t1 = std::ceil(std::max({tri[0].st.y, tri[1].st.y, tri[2].st.y}));
        for (float cj = t0; cj < std::max(t1, t0 + 1); cj += 1) {
            for (float ci = s0; ci < std::max(s1, s0 + 1); ci += 1) {
                poly.assign(tri, tri + 3);
                ClipAxis(poly, scratch, 0, ci, true, tri, map);
                if (poly.size() >= 3) ClipAxis(poly, scratch, 0, ci + 1, false, tri, map);
                if (poly.size() >= 3) ClipAxis(poly, scratch, 1, cj, true, tri, map);
                if (poly.size() >= 3) ClipAxis(poly, scratch, 1, cj + 1, false, tri, map);
                if (poly.size() < 3) continue;
                int base = static_cast<int>(vertices_.size());
                for (const Corner& c : poly)
                    vertices_.push_back({context.ToScreen(t.TransformPoint(c.local)), tint, uvOf(c.st.x - ci, c.st.y - cj)});
                for (size_t f = 1; f + 1 < poly.size(); ++f)
                    indices_.insert(indices_.end(), {base, base + int(f), base + int(f) + 1});
            }
        }
    }
    context.AddTriangles(&texture, m.blendMode, vertices_, indices_);
}
