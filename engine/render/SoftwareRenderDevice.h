#pragma once
#include <memory>
#include <vector>

#include "engine/render/RenderDevice.h"

// A drawing device that rasterises its triangles itself into a picture in memory,
// spread over worker threads by bands of rows: much faster than SDL's software renderer,
// and the same picture whatever the number of threads. Textures are read straight from
// their pixels (nearest texel, clamped at the edges).
class SoftwareRenderDevice final : public RenderDevice {
public:
    // `threads` 0 takes one per core (at most 16); 1 draws on the calling thread only.
    SoftwareRenderDevice(int width, int height, int threads = 0);
    ~SoftwareRenderDevice() override;
    SoftwareRenderDevice(const SoftwareRenderDevice&) = delete;
    SoftwareRenderDevice& operator=(const SoftwareRenderDevice&) = delete;

    bool IsWindow() const override { return false; }
    int OutputWidth() const override { return width; }
    int OutputHeight() const override { return height; }
    std::string RendererName() const override { return "towerdefence software"; }

    void BeginFrame(Color clear) override;
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                       BlendMode blend) override;
    void PushClip(Rect screenRect) override;
    void PopClip() override;
    void EndFrame() override;
    FrameStats LastFrameStats() const override { return lastStats; }

    void SetCaptureFrames(bool) override {}
    Image ReadLastFrame() override { return frame; }
    // The last finished frame, without a copy.
    const Image& Frame() const { return frame; }
    int ThreadCount() const;

    struct Batch;
    struct Triangle;
    class Workers;

private:
    void CloseBatch();
    void RasteriseBand(int y0, int y1);

    int width;
    int height;
    Image frame;
    Pixel clearPixel;
    bool inFrame = false;
    bool cleared = false;

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<Batch> batches;
    std::vector<Triangle> triangles;
    std::vector<std::vector<int>> bins;
    std::vector<Rect> clips;
    FrameStats stats;
    FrameStats lastStats;
    std::unique_ptr<Workers> workers;
};
