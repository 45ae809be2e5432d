#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/TextRenderer.h"

class Renderer;
class World;

// Draws a world through its main camera: collects the live renderers, skips those outside the
// camera's view, sorts the rest by (sorting layer, order in layer, creation) and sends their
// triangles to the device in batches; then the overlays (the user interface) on top.
class RenderSystem {
public:
    // What the last drawn frame held.
    struct Stats {
        int renderers = 0;
        int drawn = 0;
        int culled = 0;
        int batches = 0;
    };
    using Overlay = std::function<void(RenderDevice& device, TextRenderer& text)>;

    RenderSystem(World& world, RenderDevice& device);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Draws a whole frame at the draw point of every frame of the world from now on, and has
    // the registered sprites painted whenever a scene loads.
    void DrawEachFrame();
    // One whole frame now: cleared to the camera's background, the world, the overlays, shown.
    void DrawFrame();
    // The world's renderers only, into a frame the caller has begun.
    void DrawWorld();
    // Drawn over the world in every frame, in the order added.
    void AddOverlay(Overlay overlay);

    RenderDevice& device() { return device_; }
    TextRenderer& text() { return text_; }
    Stats lastStats() const { return stats_; }

    // The colour a frame is cleared to when the world has no camera.
    Color fallbackBackground = Color::Bytes(25, 38, 52);

private:
    struct Entry {
        uint64_t key;
        uint64_t serial;
        Renderer* renderer;
    };

    World& world_;
    RenderDevice& device_;
    TextRenderer text_;
    std::vector<Overlay> overlays_;
    std::vector<Renderer*> live_;
    std::vector<Entry> entries_;
    Stats stats_;
    // The world's draw hook outlives this system: it checks that the system is still there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
