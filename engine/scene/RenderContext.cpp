/*
 * Gathers triangles into one vertex and index batch and hands it to the device when the texture or
 * blend mode changes, on an explicit flush, or on destruction. Sprites become rotated world quads
 * and lines become strips; both reach the batch as output-pixel vertices. Drawing order is call
 * order, so interleaving textures costs extra batches. The camera view is copied at construction,
 * so later camera changes don't reach a context already made.
 */
#include "engine/scene/RenderContext.h"

#include <cmath>

RenderContext::RenderContext(RenderDevice& device, const Camera2D& view)
    : device_(device), view_(view), pixelsPerUnit_(view.PixelsPerUnit()), visible_(view.VisibleRect()) {
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

// Sends whatever is still gathered, so the device must outlive the context.
RenderContext::~RenderContext() { Flush(); }

void RenderContext::Switch(const Texture* texture, BlendMode blend) {
    if (texture == texture_ && blend == blend_) return;
    // The pending triangles belong to the old texture and blend mode, so they must go out before
    // either field changes.
    Flush();
    texture_ = texture;
    blend_ = blend;
}

void RenderContext::Flush() {
    if (!indices_.empty()) {
        device_.DrawTriangles(texture_, vertices_, indices_, blend_);
        ++batches_;
    }
    // Cleared even when nothing was drawn: dropped triangles can leave vertices without indices,
    // and the next batch must number from 0.
    vertices_.clear();
    indices_.clear();
}

void RenderContext::AddTriangles(const Texture* texture, BlendMode blend, std::span<const Vertex> vertices,
                                 std::span<const int> indices) {
    if (vertices.empty() || indices.size() < 3) return;
    Switch(texture, blend);
    // Incoming indices count from the caller's first vertex, so they shift by what the batch
    // already holds: after 8 vertices, index 2 becomes 10.
    int base = static_cast<int>(vertices_.size());
    int count = static_cast<int>(vertices.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A broken index would make the device read past the batch: drop that triangle.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        indices_.insert(indices_.end(), {base + a, base + b, base + c});
    }
}

void RenderContext::AddQuad(const Texture* texture, BlendMode blend, const Vec2 corners[4], const Vec2 uv[4],
                            Color tint) {
    Switch(texture, blend);
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back({ToScreen(corners[i]), tint, uv[i]});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void RenderContext::AddSprite(const Sprite& sprite, Vec2 position, float angle, Vec2 scale, Color tint, bool flipX,
                              bool flipY, BlendMode blend) {
    if (!sprite.Valid() || tint.a <= 0) return;
    Vec2 size = sprite.WorldSize();
    float w = size.x * scale.x, h = size.y * scale.y;
    // Corners are measured from the pivot, so the rotation below turns round it: width 2 with
    // pivot.x 0.5 spans -1 to 1.
    float left = -sprite.pivot.x * w, bottom = -sprite.pivot.y * h;
    Vec2 local[4] = {{left, bottom}, {left + w, bottom}, {left + w, bottom + h}, {left, bottom + h}};
    float radians = angle * Mathf::Deg2Rad;
    float c = std::cos(radians), s = std::sin(radians);
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {position.x + local[i].x * c - local[i].y * s, position.y + local[i].x * s + local[i].y * c};
    const Texture& texture = *sprite.texture;
    if (texture.Width() <= 0 || texture.Height() <= 0) return;
    float u0 = sprite.source.x / texture.Width(), u1 = sprite.source.XMax() / texture.Width();
    float v0 = sprite.source.y / texture.Height(), v1 = sprite.source.YMax() / texture.Height();
    // Flipping swaps texture coordinates only; the corners stay put, so the pivot does not move.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // Texture v runs down the picture, world y up: the bottom corners take v1.
    Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    AddQuad(&texture, blend, corners, uv, tint);
}

void RenderContext::AddSpriteSized(const Sprite& sprite, Vec2 position, Vec2 size, float angle, Color tint,
                                   BlendMode blend) {
    if (!sprite.Valid()) return;
    Vec2 natural = sprite.WorldSize();
    if (natural.x <= 0 || natural.y <= 0) return;
    // AddSprite multiplies by the natural size again, so a wanted width of 5 over a natural 2
    // passes scale 2.5.
    AddSprite(sprite, position, angle, {size.x / natural.x, size.y / natural.y}, tint, false, false, blend);
}

void RenderContext::AddPolyline(std::span<const PolylinePoint> points, bool closed, BlendMode blend,
                                const Texture* texture) {
    if (points.size() < 2) return;
    // The strip is built on the output: the camera only scales and mirrors, so widths scale with it.
    linePoints_.clear();
    for (const PolylinePoint& p : points) linePoints_.push_back({ToScreen(p.position), p.width * pixelsPerUnit_, p.color});
    lineVertices_.clear();
    lineIndices_.clear();
    lineMesh_.Build(linePoints_, closed, lineVertices_, lineIndices_);
    AddTriangles(texture, blend, lineVertices_, lineIndices_);
}
