/*
 * Turns quads, tiled quads, sprites and plain rectangles into vertices and indices for the virtual
 * DrawTriangles, so a device draws them all through that one call. A sprite becomes a Quad and
 * goes through DrawQuad; DrawQuad and DrawTiledQuad both place their corners with QuadCorners.
 * Nothing here keeps state between calls: frames, clips and batches are the device's own. The
 * offscreen factory and PNG saving work without knowing which device they serve.
 */
#include "engine/render/RenderDevice.h"

#include <vector>

#include "engine/Log.h"
#include "engine/render/SoftwareRenderDevice.h"

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height) {
    // The engine's own rasteriser: SDL's software renderer draws the same pictures, but
    // some thirty times slower.
    return std::make_unique<SoftwareRenderDevice>(width, height);
}

// False covers both an empty frame and a PNG that could not be saved.
bool RenderDevice::SaveLastFramePng(const std::string& path) {
    Image frame = ReadLastFrame();
    if (frame.Empty()) return false;
    return frame.SavePng(path);
}

void RenderDevice::QuadCorners(const Quad& quad, Vec2 corners[4]) {
    Vec2 size{quad.size.x * quad.scale.x, quad.size.y * quad.scale.y};
    // Corners relative to the pivot, y up, counter-clockwise from the bottom-left.
    float left = -quad.pivot.x * size.x, bottom = -quad.pivot.y * size.y;
    // A 10 by 4 quad with its pivot in the middle has its bottom-left at (-5, -2). Turned by 90
    // degrees that corner becomes (2, -5), which lands 2 right of and 5 below `position`.
    Vec2 local[4] = {{left, bottom}, {left + size.x, bottom}, {left + size.x, bottom + size.y}, {left, bottom + size.y}};
    float radians = quad.angle * Mathf::Deg2Rad;
    float c = std::cos(radians), s = std::sin(radians);
    for (int i = 0; i < 4; ++i) {
        Vec2 p = local[i];
        Vec2 turned{p.x * c - p.y * s, p.x * s + p.y * c};
        // Screen y runs down.
        corners[i] = {quad.position.x + turned.x, quad.position.y - turned.y};
    }
}

void RenderDevice::DrawQuad(const Texture* texture, Rect source, const Quad& quad, BlendMode blend) {
    Vec2 corners[4];
    QuadCorners(quad, corners);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Without a usable texture the coordinates stay 0..1 and `source` is ignored, which also
    // avoids dividing by zero.
    if (texture && texture->Width() > 0 && texture->Height() > 0) {
        u0 = source.x / texture->Width();
        u1 = source.XMax() / texture->Width();
        v0 = source.y / texture->Height();
        v1 = source.YMax() / texture->Height();
    }
    // A flip swaps texture coordinates and leaves the corners alone, so the quad covers the same
    // pixels.
    if (quad.flipX) std::swap(u0, u1);
    if (quad.flipY) std::swap(v0, v1);
    // Texture v grows downward, so the bottom corners take v1.
    Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = {corners[i], quad.tint, uv[i]};
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(texture, vertices, indices, blend);
}

void RenderDevice::DrawTiledQuad(const Texture* texture, const Quad& quad, Vec2 tiles, Vec2 offset, BlendMode blend) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative counts.
    if (!(tiles.x > 0) || !(tiles.y > 0) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    // Cut points across (s) and down (t) the quad, in 0..1, where the texture starts over.
    auto cuts = [](float count, float shift) {
        std::vector<float> at{0.f};
        // Only the fraction of the shift moves the cuts. With 2.5 repeats shifted by 0.25 they
        // fall at 0.3 and 0.7, giving three pieces with u 0.25..1, 0..1 and 0..0.75.
        float start = shift - std::floor(shift);
        for (float k = 1; k - start < count; k += 1) at.push_back((k - start) / count);
        at.push_back(1.f);
        return at;
    };
    std::vector<float> across = cuts(tiles.x, offset.x), down = cuts(tiles.y, offset.y);
    constexpr size_t MaxPieces = 4096;
    // Exactly 4096 pieces still pass, such as 64 by 64 unshifted. Beyond that, cuts, counts and
    // offset are reset together, because the loops below derive the coordinates from all of them.
    if ((across.size() - 1) * (down.size() - 1) > MaxPieces) {
        Log::Warning("draw: a tiled quad of " + std::to_string(tiles.x) + " by " + std::to_string(tiles.y) +
                     " repeats is too many pieces; drawn stretched");
        across = {0.f, 1.f};
        down = {0.f, 1.f};
        tiles = {1, 1};
        offset = {};
    }
    Vec2 corners[4];
    QuadCorners(quad, corners);
    // Corner 0 is the bottom-left; s runs to corner 1, t runs up to corner 3.
    Vec2 origin = corners[0], ds = corners[1] - corners[0], dt = corners[3] - corners[0];
    // A flip starts from the opposite edge and walks back, so cuts and offset are mirrored with
    // the picture. The origin must move before `ds` changes sign.
    if (quad.flipX) origin += ds, ds = -ds;
    if (quad.flipY) origin += dt, dt = -dt;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve((across.size() - 1) * (down.size() - 1) * 4);
    for (size_t j = 0; j + 1 < down.size(); ++j) {
        float t0 = down[j], t1 = down[j + 1];
        // Texture v runs down the texture, so the quad's bottom takes the larger v.
        float tv0 = t0 * tiles.y + offset.y, tv1 = t1 * tiles.y + offset.y;
        float vBase = std::floor((tv0 + tv1) / 2);
        float v0 = 1 - (tv0 - vBase), v1 = 1 - (tv1 - vBase);
        for (size_t i = 0; i + 1 < across.size(); ++i) {
            float s0 = across[i], s1 = across[i + 1];
            float tu0 = s0 * tiles.x + offset.x, tu1 = s1 * tiles.x + offset.x;
            // The whole repeat is taken from the middle of the piece: an edge sits on a whole
            // number, where rounding could pick the neighbour and a right edge of 1 would become
            // 0.
            float uBase = std::floor((tu0 + tu1) / 2);
            float u0 = tu0 - uBase, u1 = tu1 - uBase;
            int base = static_cast<int>(vertices.size());
            vertices.push_back({origin + ds * s0 + dt * t0, quad.tint, {u0, v0}});
            vertices.push_back({origin + ds * s1 + dt * t0, quad.tint, {u1, v0}});
            vertices.push_back({origin + ds * s1 + dt * t1, quad.tint, {u1, v1}});
            vertices.push_back({origin + ds * s0 + dt * t1, quad.tint, {u0, v1}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    DrawTriangles(texture, vertices, indices, blend);
}

void RenderDevice::DrawSprite(const Sprite& sprite, Vec2 position, float angle, Vec2 scale, Color tint, bool flipX,
                              bool flipY) {
    if (!sprite.Valid()) return;
    Quad quad;
    quad.position = position;
    // The source size in pixels is the quad's size, so at scale 1 one texture pixel covers one
    // output pixel.
    quad.size = {sprite.source.width, sprite.source.height};
    quad.pivot = sprite.pivot;
    quad.angle = angle;
    quad.scale = scale;
    quad.tint = tint;
    quad.flipX = flipX;
    quad.flipY = flipY;
    DrawQuad(sprite.texture.get(), sprite.source, quad);
}

// The corners are already in output coordinates with y down, so QuadCorners is not needed.
void RenderDevice::FillRect(Rect r, Color color) {
    Vertex vertices[4] = {{{r.x, r.y}, color, {0, 0}},
                          {{r.XMax(), r.y}, color, {1, 0}},
                          {{r.XMax(), r.YMax()}, color, {1, 1}},
                          {{r.x, r.YMax()}, color, {0, 1}}};
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(nullptr, vertices, indices);
}
