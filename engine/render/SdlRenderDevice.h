#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

class SoftwareRenderDevice;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

// The drawing device over SDL_Renderer: a window, or a software renderer drawing into
// a surface in memory. Textures are uploaded here on first use and dropped once the
// texture they copy is gone. A window without a hardware renderer draws with the
// engine's rasteriser instead and shows its picture.
class SdlRenderDevice final : public RenderDevice {
public:
    static std::unique_ptr<SdlRenderDevice> OpenWindow(const WindowSettings& settings);
    static std::unique_ptr<SdlRenderDevice> CreateOffscreen(int width, int height);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    bool IsWindow() const override { return window != nullptr; }
    int OutputWidth() const override;
    int OutputHeight() const override;
    std::string RendererName() const override;

    void BeginFrame(Color clear) override;
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                       BlendMode blend) override;
    void PushClip(Rect screenRect) override;
    void PopClip() override;
    void EndFrame() override;
    FrameStats LastFrameStats() const override { return lastStats; }

    void SetCaptureFrames(bool capture) override { captureFrames = capture; }
    Image ReadLastFrame() override;

    // Textures uploaded to this device at present (tests read it).
    int UploadedTextureCount() const { return static_cast<int>(uploads.size()); }

private:
    SdlRenderDevice() = default;

    struct Upload {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        std::weak_ptr<const Texture> source;
        bool transient = false;
    };
    // The device's copy of a texture, made or refreshed as needed; null when it cannot be made.
    SDL_Texture* Resolve(const Texture& texture);
    void UnsquareTurnedTriangle(int a, int b, int c);
    void Flush();
    void ApplyClip();
    void DropUnusedUploads();

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    bool ownsVideo = false;
    bool software = false;
    bool captureFrames = false;
    bool inFrame = false;

    std::unordered_map<uint64_t, Upload> uploads;

    // The batch being gathered: its texture, blend mode and triangles.
    struct BatchVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    SDL_Texture* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Alpha;
    std::vector<BatchVertex> batchVertices;
    std::vector<int> batchIndices;

    std::vector<Rect> clips;
    FrameStats stats;
    FrameStats lastStats;
    Image lastFrame;

    // Without a hardware renderer the engine's rasteriser draws, and its picture is shown.
    std::unique_ptr<SoftwareRenderDevice> raster;
    SDL_Texture* rasterTexture = nullptr;
    bool useRaster = false;
};
