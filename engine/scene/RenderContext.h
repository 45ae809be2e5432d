#pragma once
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Camera2D.h"
#include "engine/render/PolylineMesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"

// What a renderer draws with during one frame: the camera's view of the world and a batch of
// triangles that goes to the device whenever the texture or blend mode changes. Positions given
// here are world units; the context turns them into output pixels.
class RenderContext {
public:
    RenderContext(RenderDevice& device, const Camera2D& view);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    RenderDevice& device() { return device_; }
    const Camera2D& view() const { return view_; }
    Vec2 ToScreen(Vec2 world) const { return view_.WorldToScreen(world); }
    // Output pixels per world unit.
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    Rect VisibleRect() const { return visible_; }

    // Triangles whose vertices are already in output pixels (indices into `vertices`, three a
    // triangle); a null texture draws plain colour.
    void AddTriangles(const Texture* texture, BlendMode blend, std::span<const Vertex> vertices,
                      std::span<const int> indices);
    // A sprite at a world position, turned by `angle` degrees counter-clockwise, scaled, tinted
    // and mirrored inside its rectangle.
    void AddSprite(const Sprite& sprite, Vec2 position, float angle, Vec2 scale, Color tint, bool flipX = false,
                   bool flipY = false, BlendMode blend = BlendMode::Alpha);
    // The sprite stretched to `size` world units around its pivot at `position`, turned.
    void AddSpriteSized(const Sprite& sprite, Vec2 position, Vec2 size, float angle, Color tint,
                        BlendMode blend = BlendMode::Alpha);
    // A line through world points (widths in world units), closed into a loop when asked.
    void AddPolyline(std::span<const PolylinePoint> points, bool closed, BlendMode blend = BlendMode::Alpha,
                     const Texture* texture = nullptr);
    // Sends the gathered batch to the device.
    void Flush();

    // Batches sent to the device so far.
    int batchCount() const { return batches_; }

private:
    void Switch(const Texture* texture, BlendMode blend);
    void AddQuad(const Texture* texture, BlendMode blend, const Vec2 corners[4], const Vec2 uv[4], Color tint);

    RenderDevice& device_;
    Camera2D view_;
    float pixelsPerUnit_;
    Rect visible_;
    const Texture* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<PolylinePoint> linePoints_;
    PolylineMesh lineMesh_;
    std::vector<Vertex> lineVertices_;
    std::vector<int> lineIndices_;
    int batches_ = 0;
};
