#include "engine/render/RenderDevice.h"

#include "engine/Log.h"
#include "engine/render/SoftwareRenderDevice.h"

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height) {
    // The engine's own rasteriser: SDL's software renderer draws the same pictures, but
    // some thirty times slower.
    return std::make_unique<SoftwareRenderDevice>(width, height);
}

bool RenderDevice::SaveLastFramePng(const std::string& path) {
    Image frame = ReadLastFrame();
    if (frame.Empty()) return false;
    return frame.SavePng(path);
}

void RenderDevice::DrawQuad(const Texture* texture, Rect source, const Quad& quad, BlendMode blend) {
    Vec2 size{quad.size.x * quad.scale.x, quad.size.y * quad.scale.y};
    // Corners relative to the pivot, y up, counter-clockwise from the bottom-left.
    float left = -quad.pivot.x * size.x, bottom = -quad.pivot.y * size.y;
    Vec2 local[4] = {{left, bottom}, {left + size.x, bottom}, {left + size.x, bottom + size.y}, {left, bottom + size.y}};
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture && texture->Width() > 0 && texture->Height() > 0) {
        u0 = source.x / texture->Width();
        u1 = source.XMax() / texture->Width();
        v0 = source.y / texture->Height();
        v1 = source.YMax() / texture->Height();
    }
    if (quad.flipX) std::swap(u0, u1);
    if (quad.flipY) std::swap(v0, v1);
    // Texture v grows downward, so the bottom corners take v1.
    Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    float radians = quad.angle * Mathf::Deg2Rad;
    float c = std::cos(radians), s = std::sin(radians);
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = local[i];
        Vec2 turned{p.x * c - p.y * s, p.x * s + p.y * c};
        // Screen y runs down.
        vertices[i] = {{quad.position.x + turned.x, quad.position.y - turned.y}, quad.tint, uv[i]};
    }
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(texture, vertices, indices, blend);
}

void RenderDevice::DrawSprite(const Sprite& sprite, Vec2 position, float angle, Vec2 scale, Color tint, bool flipX,
                              bool flipY) {
    if (!sprite.Valid()) return;
    Quad quad;
    quad.position = position;
    quad.size = {sprite.source.width, sprite.source.height};
    quad.pivot = sprite.pivot;
    quad.angle = angle;
    quad.scale = scale;
    quad.tint = tint;
    quad.flipX = flipX;
    quad.flipY = flipY;
    DrawQuad(sprite.texture.get(), sprite.source, quad);
}

void RenderDevice::FillRect(Rect r, Color color) {
    Vertex vertices[4] = {{{r.x, r.y}, color, {0, 0}},
                          {{r.XMax(), r.y}, color, {1, 0}},
                          {{r.XMax(), r.YMax()}, color, {1, 1}},
                          {{r.x, r.YMax()}, color, {0, 1}}};
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(nullptr, vertices, indices);
}
