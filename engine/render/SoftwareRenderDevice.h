#pragma once
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/TextureCoverage.h"

// A drawing device that rasterises its triangles itself into a picture in memory,
// spread over worker threads by bands of rows: much faster than SDL's software renderer,
// and the same picture whatever the number of threads. Textures are read straight from
// their pixels (nearest texel, clamped at the edges). Each band works out first, from the
// last shape to the first, which pixels later opaque texels replace, and draws only the rest.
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
    // Whether the clear texels of sprites and what later opaque pixels cover are skipped (the
    // default); off, every shape is drawn in full, for the same picture more slowly.
    void SetSkipHidden(bool skip) { skipHidden = skip; }

    struct Batch;
    struct Triangle;
    struct Run;
    struct BandWork;
    class Workers;

private:
    struct CachedCoverage {
        uint64_t version = 0;
        uint64_t lastFrame = 0;
        TextureCoverage coverage;
    };
    const TextureCoverage& CoverageOf(const Texture& texture);
    void RasteriseBand(int band, int jobs, int bands, int y0, int y1);

    int width;
    int height;
    Image frame;
    Pixel clearPixel;
    bool inFrame = false;
    bool cleared = false;
    bool skipHidden = true;

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<Batch> batches;
    std::vector<Triangle> triangles;
    std::vector<int> batchOf;
    std::vector<uint8_t> pairing;
    // Each set-up job's shapes by band: job j's for band b at j * bands + b.
    std::vector<std::vector<int>> bins;
    std::vector<Pixel> clearRow;
    std::vector<BandWork> bandWork;
    // The bands in the order the threads take them, with the shapes each holds.
    std::vector<std::pair<size_t, int>> bandOrder;
    // Each drawn texture's measure, by its id, until it goes unused for a while.
    std::unordered_map<uint64_t, CachedCoverage> coverages;
    uint64_t frameNumber = 0;
    std::vector<Rect> clips;
    FrameStats stats;
    FrameStats lastStats;
    std::unique_ptr<Workers> workers;
};
