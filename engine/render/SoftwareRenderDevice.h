#pragma once
#include <atomic>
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
// With more than one thread, a thread of its own sets the shapes up while they are still
// being sent, so that the end of the frame finds most of them ready.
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
    class SetUpAhead;

private:
    struct CachedCoverage {
        uint64_t version = 0;
        uint64_t lastFrame = 0;
        TextureCoverage coverage;
    };
    const TextureCoverage& CoverageOf(const Texture& texture);
    // Room for `more` elements in one of the frame's lists, grown only while no shape is being
    // set up from it.
    template <class T>
    void Reserve(std::vector<T>& list, size_t more);
    // Marks the frame's new triangles that make a drawn quad with the next one, and lets the
    // set-up take every chunk whose shapes are all known.
    void PairNewTriangles(int from);
    void Publish(int readyTriangles);
    // Sets up the shapes of one chunk of triangles and sorts them into the chunk's bands.
    void SetUpChunk(int chunk);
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
    // Each triangle's batch, and whether it makes a drawn quad with the next one (2) or with
    // the one before (1); the last triangle's is open until the next one comes or the frame ends.
    std::vector<int> batchOf;
    std::vector<uint8_t> pairing;
    int pairedTriangles = 0;
    // The frame's triangles once it ends (-1 while they are still being sent).
    std::atomic<int> frameTriangles{-1};
    // Shapes a chunk of the set-up holds; the frame's bands and their height.
    int chunkShapes = 0;
    int bands = 0;
    int bandHeight = 0;
    float drift = 0;
    // Each set-up chunk's shapes by band: chunk c's for band b at c * bands + b.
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
    std::unique_ptr<SetUpAhead> ahead;
};
