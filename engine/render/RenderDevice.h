#pragma once
#include <memory>
#include <span>
#include <string>

#include "engine/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

// How drawn pixels combine with what is already there.
enum class BlendMode { Alpha, Additive, Opaque };

// One corner of a drawn triangle: a position in output pixels (x right, y down from the
// top-left), a colour that multiplies the texture, and texture coordinates in 0..1
// (0, 0 the texture's top-left).
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// A rectangle placed on the output: its `pivot` (fractions of the size, 0, 0 the
// bottom-left corner) lands on `position`; it is scaled, then turned by `angle`
// degrees counter-clockwise as seen on the screen. A flip mirrors the picture inside
// the rectangle.
struct Quad {
    Vec2 position;
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
    float angle = 0;
    Vec2 scale{1, 1};
    bool flipX = false;
    bool flipY = false;
    Color tint;
};

// What the last finished frame cost: batches sent to the renderer and triangles in them.
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
};

// Settings of a real window.
struct WindowSettings {
    std::string title = "towerdefence";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    // Skip the hardware renderer even where one exists.
    bool software = false;
    // Draw every frame with the engine's own rasteriser and show it as one picture: always
    // so without a hardware renderer (SDL's own software renderer is far slower), and worth
    // asking for where the "hardware" is itself emulated on the processor.
    bool ownRasteriser = false;
};

// Where frames are drawn: a window or a picture in memory. Every sprite, line, particle
// and mesh reaches it as triangles; consecutive triangles of one texture and blend mode
// are sent in one batch.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // A window (hardware renderer where there is one, else software); null and a logged
    // error when no window can be opened (no display).
    static std::unique_ptr<RenderDevice> OpenWindow(const WindowSettings& settings = {});
    // A picture in memory drawn by the engine's own rasteriser; needs no display.
    static std::unique_ptr<RenderDevice> CreateOffscreen(int width, int height);

    virtual bool IsWindow() const = 0;
    // The size of the output in pixels (a window's changes as the player resizes it).
    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;
    // The renderer's name ("software", "opengl", ...).
    virtual std::string RendererName() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    // Triangles: with indices, each three indices make one; without, each three vertices.
    // A null texture draws plain colour.
    virtual void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                               BlendMode blend = BlendMode::Alpha) = 0;
    // Limits drawing to a rectangle of the output (x, y its top-left corner, in pixels);
    // nested clips intersect.
    virtual void PushClip(Rect screenRect) = 0;
    virtual void PopClip() = 0;
    // Sends what is left and shows the frame.
    virtual void EndFrame() = 0;
    virtual FrameStats LastFrameStats() const = 0;

    // A window copies each frame before showing it only while this is on (an offscreen
    // device always keeps its frame).
    virtual void SetCaptureFrames(bool capture) = 0;
    // The pixels of the last finished frame; empty (and a logged error) when none was kept.
    virtual Image ReadLastFrame() = 0;
    bool SaveLastFramePng(const std::string& path);

    // A part of a texture (`source` in texture pixels, from the top-left) on a quad.
    void DrawQuad(const Texture* texture, Rect source, const Quad& quad, BlendMode blend = BlendMode::Alpha);
    // A sprite at its own pixel size times `scale`, around its pivot.
    void DrawSprite(const Sprite& sprite, Vec2 position, float angle = 0, Vec2 scale = {1, 1},
                    Color tint = Color::White(), bool flipX = false, bool flipY = false);
    // A plain rectangle (x, y its top-left corner, in pixels).
    void FillRect(Rect screenRect, Color color);
    // A quad on which the whole texture repeats `tiles` times across and down, shifted by
    // `offset` (in repeats): scrolling beams and tiled lines. Drawn as one piece per repeat,
    // since renderers clamp texture coordinates to the texture.
    void DrawTiledQuad(const Texture* texture, const Quad& quad, Vec2 tiles, Vec2 offset = {},
                       BlendMode blend = BlendMode::Alpha);

private:
    // The corners of a placed quad on the output, counter-clockwise from the bottom-left.
    static void QuadCorners(const Quad& quad, Vec2 corners[4]);
};
