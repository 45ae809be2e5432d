/*
 * Draws frames through SDL by one of two routes. On the direct route, DrawTriangles gathers
 * triangles into a batch that Flush sends when the texture, blend mode or clip changes and when
 * the frame ends. With `useRaster` on, the engine's own rasteriser draws the frame and EndFrame
 * shows it as a single texture. Texture copies for the direct route are cached by id and version
 * and dropped at the end of a frame once their source is gone. Drawing belongs between BeginFrame
 * and EndFrame, and each PushClip needs its PopClip.
 */
#include "engine/render/SdlRenderDevice.h"

#include <SDL.h>

#include <cstddef>

#include "engine/Log.h"
#include "engine/render/SoftwareRenderDevice.h"

namespace {

// Values are clamped before the cast, since a float outside the byte range has no defined
// conversion. The added half rounds to nearest: 0.5 becomes 128.
uint8_t ToByte(float v) {
    if (v <= 0) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(v * 255.f + 0.5f);
}

SDL_BlendMode ToSdl(BlendMode blend) {
    switch (blend) {
        case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
    }
    // Reached only by a value outside the enum, which is then drawn as Alpha.
    return SDL_BLENDMODE_BLEND;
}

}  // namespace

// Defines the base class's factory here, so callers can open a window knowing only RenderDevice.
std::unique_ptr<RenderDevice> RenderDevice::OpenWindow(const WindowSettings& settings) {
    return SdlRenderDevice::OpenWindow(settings);
}


std::unique_ptr<SdlRenderDevice> SdlRenderDevice::OpenWindow(const WindowSettings& settings) {
    // A phone held sideways: only the two landscape orientations.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("window: cannot start the video system (") + SDL_GetError() + ")");
        return nullptr;
    }
    std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
    // Set as soon as the video system runs: from here on, an early return destroys the device, and
    // its destructor balances the SDL_InitSubSystem above.
    device->ownsVideo = true;
    // With high-DPI allowed, the output can have more pixels than the window size asked for, so
    // drawing code must go by OutputWidth and OutputHeight.
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    int width = settings.width > 0 ? settings.width : 1280;
    int height = settings.height > 0 ? settings.height : 720;
    device->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags);
    if (!device->window) {
        Log::Error(std::string("window: cannot be opened (") + SDL_GetError() + ")");
        return nullptr;
    }
    if (!settings.software) {
        Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        device->renderer = SDL_CreateRenderer(device->window, -1, rendererFlags);
        if (!device->renderer)
            Log::Warning(std::string("window: no hardware renderer (") + SDL_GetError() + "); drawing in software");
    }
    // Reached with no renderer in two cases: software was asked for, or the hardware one could not
    // be made.
    if (!device->renderer) device->renderer = SDL_CreateRenderer(device->window, -1, SDL_RENDERER_SOFTWARE);
    if (!device->renderer) {
        Log::Error(std::string("window: no renderer at all (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_RendererInfo info;
    // Read back from the renderer actually obtained, not from what was requested. If the query
    // fails, it counts as hardware.
    device->software = SDL_GetRendererInfo(device->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    device->useRaster = device->software || settings.ownRasteriser;
    SDL_SetWindowMinimumSize(device->window, 320, 180);
    Log::Info("window: " + std::to_string(width) + "x" + std::to_string(height) + ", renderer " +
              device->RendererName() + (device->useRaster ? ", drawn by the engine's rasteriser" : ""));
    return device;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateOffscreen(int width, int height) {
    // One bad side replaces both: 800x0 becomes 1280x720, not 800x720. OpenWindow replaces each
    // side on its own.
    if (width <= 0 || height <= 0) {
        Log::Error("offscreen device: size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not drawable; using 1280x720");
        width = 1280;
        height = 720;
    }
    // The software renderer draws into a surface: no video system, no display needed.
    std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
    // ReadLastFrame names this same pixel format when it converts the surface, so the two must
    // change together.
    device->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!device->surface) {
        Log::Error(std::string("offscreen device: no surface (") + SDL_GetError() + ")");
        return nullptr;
    }
    device->renderer = SDL_CreateSoftwareRenderer(device->surface);
    if (!device->renderer) {
        Log::Error(std::string("offscreen device: no software renderer (") + SDL_GetError() + ")");
        return nullptr;
    }
    device->software = true;
    return device;
}

// Textures go before the renderer that made them, and the renderer before the window or surface it
// draws to. Each handle is checked because a device whose creation failed halfway is destroyed
// here too.
SdlRenderDevice::~SdlRenderDevice() {
    if (rasterTexture) SDL_DestroyTexture(rasterTexture);
    for (auto& [id, upload] : uploads)
        if (upload.texture) SDL_DestroyTexture(upload.texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlRenderDevice::OutputWidth() const {
    int w = 0, h = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return w;
}

int SdlRenderDevice::OutputHeight() const {
    int w = 0, h = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return h;
}

std::string SdlRenderDevice::RendererName() const {
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name) return info.name;
    return "none";
}

void SdlRenderDevice::BeginFrame(Color clear) {
    if (useRaster) {
        // At least one pixel each way, so that the rasteriser and its texture can be made even
        // when the output reports no size.
        int w = std::max(1, OutputWidth()), h = std::max(1, OutputHeight());
        // The rasteriser and the texture are replaced together whenever the output size changes:
        // EndFrame writes the whole picture into the texture, so their sizes must agree.
        if (!raster || raster->OutputWidth() != w || raster->OutputHeight() != h) {
            raster = std::make_unique<SoftwareRenderDevice>(w, h);
            if (rasterTexture) SDL_DestroyTexture(rasterTexture);
            rasterTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
            if (!rasterTexture) Log::Error(std::string("window: no texture to show frames on (") + SDL_GetError() + ")");
        }
        inFrame = true;
        raster->BeginFrame(clear);
        return;
    }
    // If the previous frame was never ended, its pending triangles are sent first. They then
    // neither slip into the new frame nor count in its statistics.
    if (inFrame) Flush();
    inFrame = true;
    stats = {};
    clips.clear();
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
    SDL_RenderClear(renderer);
}

// Finds or makes the SDL copy of a texture. An unchanged version returns the cached copy; a new
// version of the same size refills it; a new size replaces it. The cache owns the result, so
// callers must not destroy it or keep it beyond the frame.
SDL_Texture* SdlRenderDevice::Resolve(const Texture& texture) {
    if (texture.Width() <= 0 || texture.Height() <= 0) return nullptr;
    auto it = uploads.find(texture.Id());
    if (it != uploads.end() && it->second.version == texture.Version()) return it->second.texture;
    if (it == uploads.end()) {
        Upload upload;
        // A weak pointer, so the cache doesn't keep the texture alive; DropUnusedUploads sees when
        // it expires.
        upload.source = texture.weak_from_this();
        // A texture that no shared pointer holds cannot be watched: keep its copy for this frame only.
        upload.transient = upload.source.expired();
        it = uploads.emplace(texture.Id(), upload).first;
    }
    Upload& upload = it->second;
    // An SDL texture cannot change size, so one that no longer fits is destroyed and made anew
    // below.
    if (upload.texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(upload.texture, nullptr, nullptr, &w, &h);
        if (w != texture.Width() || h != texture.Height()) {
            SDL_DestroyTexture(upload.texture);
            upload.texture = nullptr;
        }
    }
    if (!upload.texture) {
        upload.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           texture.Width(), texture.Height());
        if (!upload.texture) {
            Log::Error(std::string("texture ") + std::to_string(texture.Width()) + "x" +
                       std::to_string(texture.Height()) + ": cannot be made (" + SDL_GetError() + ")");
            // The entry goes as well, so the next draw starts afresh instead of finding an entry
            // with no texture.
            uploads.erase(it);
            return nullptr;
        }
        SDL_SetTextureScaleMode(upload.texture, SDL_ScaleModeLinear);
    }
    // The pixels are kept as RGBA bytes; the device's textures are ARGB words.
    std::vector<uint32_t> converted(static_cast<size_t>(texture.Width()) * texture.Height());
    SDL_ConvertPixels(texture.Width(), texture.Height(), SDL_PIXELFORMAT_RGBA32, texture.Pixels().Data(),
                      texture.Width() * 4, SDL_PIXELFORMAT_ARGB8888, converted.data(), texture.Width() * 4);
    SDL_UpdateTexture(upload.texture, nullptr, converted.data(), texture.Width() * 4);
    // Recorded after the upload, so the next Resolve of this version returns early.
    upload.version = texture.Version();
    return upload.texture;
}

void SdlRenderDevice::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                    std::span<const int> indices, BlendMode blend) {
    // The rasteriser takes the engine's texture directly, so on this route nothing is resolved or
    // batched.
    if (raster && useRaster) {
        raster->DrawTriangles(texture, vertices, indices, blend);
        return;
    }
    if (!inFrame || vertices.empty()) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = Resolve(*texture);
        // A texture with no SDL copy skips the triangles; going on with null would draw them as
        // plain colour.
        if (!sdlTexture) return;
    }
    // Flush reads `batchTexture` and `batchBlend`, so the old batch must be sent before they are
    // overwritten.
    if (sdlTexture != batchTexture || blend != batchBlend) {
        Flush();
        batchTexture = sdlTexture;
        batchBlend = blend;
    }
    // Indices count from this call's first vertex, so they are moved past those already waiting:
    // with 4 in the batch, index 2 becomes 6.
    int base = static_cast<int>(batchVertices.size());
    int count = static_cast<int>(vertices.size());
    for (const Vertex& v : vertices)
        batchVertices.push_back({v.position.x, v.position.y, ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b),
                                 ToByte(v.color.a), v.uv.x, v.uv.y});
    // Runs after the vertices are in the batch, because the shift is made there and the caller's
    // data stays as it was.
    if (software && sdlTexture) {
        if (indices.empty()) {
            for (int i = 0; i + 2 < count; i += 3) UnsquareTurnedTriangle(base + i, base + i + 1, base + i + 2);
        } else {
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                int a = indices[i], b = indices[i + 1], c = indices[i + 2];
                // The indices are not checked until the loop further down, so triangles with a bad
                // one are passed over here.
                if (a >= 0 && b >= 0 && c >= 0 && a < count && b < count && c < count)
                    UnsquareTurnedTriangle(base + a, base + b, base + c);
            }
        }
    }
    if (indices.empty()) {
        // Vertices left over after the last full three make no triangle: 7 vertices give two.
        for (int i = 0; i + 2 < count; i += 3) {
            batchIndices.push_back(base + i);
            batchIndices.push_back(base + i + 1);
            batchIndices.push_back(base + i + 2);
        }
    } else {
        size_t whole = indices.size() - indices.size() % 3;
        for (size_t i = 0; i < whole; ++i) {
            int index = indices[i];
            // A bad index would read past the vertices: drop the rest of this call.
            if (index < 0 || index >= count) {
                Log::Error("draw: triangle index " + std::to_string(index) + " outside " + std::to_string(count) +
                           " vertices; triangles dropped");
                // Removes the unfinished triangle and keeps the complete ones. If the fifth index
                // is bad, i is 4, so one index is taken back and the first triangle stays.
                batchIndices.resize(batchIndices.size() - i % 3);
                break;
            }
            batchIndices.push_back(base + index);
        }
    }
}

void SdlRenderDevice::UnsquareTurnedTriangle(int a, int b, int c) {
    // SDL's software renderer draws two triangles that make an upright rectangle as one
    // rectangle copy, which can mirror but not turn the texture: a quarter-turned picture
    // would come out mirrored. A shift of a thousandth of a pixel keeps such triangles
    // off that path.
    BatchVertex& p0 = batchVertices[a];
    const BatchVertex& p1 = batchVertices[b];
    const BatchVertex& p2 = batchVertices[c];
    // Edges from the first corner, in pixels and in texture coordinates. Together they tell how u
    // and v change along screen x and y.
    float d1x = p1.x - p0.x, d1y = p1.y - p0.y, d2x = p2.x - p0.x, d2y = p2.y - p0.y;
    float e1u = p1.u - p0.u, e1v = p1.v - p0.v, e2u = p2.u - p0.u, e2v = p2.v - p0.v;
    // Texture-coordinate gradients, each times the triangle's doubled area.
    float dudx = e1u * d2y - e2u * d1y, dudy = e2u * d1x - e1u * d2x;
    float dvdx = e1v * d2y - e2v * d1y, dvdy = e2v * d1x - e1v * d2x;
    // An upright picture has u changing only with x and v only with y. For corners (0,0), (10,0),
    // (10,10) with uv (0,0), (0,1), (1,1), `dudy` and `dvdx` are both 10, so it counts as turned.
    // The comparison is relative, so the triangle's size doesn't matter, and a triangle without
    // area gives zeros and is left alone.
    bool turned = std::fabs(dudy) > 1e-4f * (std::fabs(dudx) + std::fabs(dudy)) ||
                  std::fabs(dvdx) > 1e-4f * (std::fabs(dvdx) + std::fabs(dvdy));
    if (turned) p0.x += 1e-3f;
}

// Sends the batch as one draw call and empties it. The batch's texture and blend mode stay set, so
// later triangles of the same kind carry on without another flush.
void SdlRenderDevice::Flush() {
    if (batchIndices.empty()) {
        // Vertices can be waiting without indices, for example after a call whose first index was
        // bad. They are dropped so they don't pile up.
        batchVertices.clear();
        return;
    }
    // The vertices are handed to SDL by a cast, so both structs must agree in size and field
    // positions; a mismatch stops the build.
    static_assert(sizeof(BatchVertex) == sizeof(SDL_Vertex));
    static_assert(offsetof(BatchVertex, r) == offsetof(SDL_Vertex, color));
    static_assert(offsetof(BatchVertex, u) == offsetof(SDL_Vertex, tex_coord));
    // SDL takes the blend mode from the texture when there is one, otherwise from the renderer. It
    // is set at each flush because one texture may be drawn with different modes.
    if (batchTexture) SDL_SetTextureBlendMode(batchTexture, ToSdl(batchBlend));
    else SDL_SetRenderDrawBlendMode(renderer, ToSdl(batchBlend));
    SDL_RenderGeometry(renderer, batchTexture, reinterpret_cast<const SDL_Vertex*>(batchVertices.data()),
                       static_cast<int>(batchVertices.size()), batchIndices.data(),
                       static_cast<int>(batchIndices.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(batchIndices.size() / 3);
    batchVertices.clear();
    batchIndices.clear();
}

void SdlRenderDevice::PushClip(Rect r) {
    if (raster && useRaster) {
        raster->PushClip(r);
        return;
    }
    // Each stored clip is already cut to the one outside it, so the last one alone is enough for
    // ApplyClip. An outer 0..100 and a new 80..120 give 80..100; clips that don't meet give size
    // zero.
    if (!clips.empty()) {
        const Rect& outer = clips.back();
        float x0 = std::max(r.x, outer.x), y0 = std::max(r.y, outer.y);
        float x1 = std::min(r.XMax(), outer.XMax()), y1 = std::min(r.YMax(), outer.YMax());
        r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    // Triangles already waiting were drawn under the outer clip, so they must leave before the
    // clip changes.
    Flush();
    clips.push_back(r);
    ApplyClip();
}

void SdlRenderDevice::PopClip() {
    if (raster && useRaster) {
        raster->PopClip();
        return;
    }
    if (clips.empty()) {
        Log::Warning("draw: a clip was closed that was never opened");
        return;
    }
    // What is waiting still belongs to the clip being closed.
    Flush();
    clips.pop_back();
    ApplyClip();
}

void SdlRenderDevice::ApplyClip() {
    if (clips.empty()) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    const Rect& r = clips.back();
    // Edges round outward so that partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to
    // 21.
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.XMax())), y1 = static_cast<int>(std::ceil(r.YMax()));
    // SDL takes an empty rectangle as "no clip": an empty clip must still hide everything.
    SDL_Rect rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    // A single pixel outside the output, so nothing drawn can be seen.
    if (x1 <= x0 || y1 <= y0) rect = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer, &rect);
}

// Finishes and shows the frame by the route BeginFrame chose. Without an open frame it does
// nothing, so a second call in a row is harmless.
void SdlRenderDevice::EndFrame() {
    if (!inFrame) return;
    if (useRaster && raster) {
        inFrame = false;
        raster->EndFrame();
        const Image& picture = raster->Frame();
        void* pixels = nullptr;
        int pitch = 0;
        if (rasterTexture && SDL_LockTexture(rasterTexture, nullptr, &pixels, &pitch) == 0) {
            // The locked texture's rows may be longer than the picture's, so `pitch` comes from
            // SDL, while the source rows are exactly four bytes a pixel.
            SDL_ConvertPixels(picture.Width(), picture.Height(), SDL_PIXELFORMAT_RGBA32, picture.Data(),
                              picture.Width() * 4, SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
            SDL_UnlockTexture(rasterTexture);
            // The picture is the whole finished frame, so it replaces the output and its alpha
            // must not blend with what was there.
            SDL_SetTextureBlendMode(rasterTexture, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer, rasterTexture, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer);
        lastStats = raster->LastFrameStats();
        return;
    }
    Flush();
    // Forgotten clips are removed only after the flush, since the last triangles were still drawn
    // under them.
    if (!clips.empty()) {
        Log::Warning("draw: " + std::to_string(clips.size()) + " clip(s) left open at the end of the frame");
        clips.clear();
        ApplyClip();
    }
    inFrame = false;
    // Read before presenting, because the back buffer's contents are not defined afterwards. If
    // reading fails, the previously kept frame stays.
    if (window && captureFrames) {
        int w = OutputWidth(), h = OutputHeight();
        Image frame(w, h);
        if (w > 0 && h > 0 &&
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame.Data(), w * 4) == 0)
            lastFrame = std::move(frame);
    }
    SDL_RenderPresent(renderer);
    lastStats = stats;
    // Comes after the flush, when no batch still needs the copies about to be destroyed.
    DropUnusedUploads();
}

void SdlRenderDevice::DropUnusedUploads() {
    for (auto it = uploads.begin(); it != uploads.end();) {
        // A transient copy goes after every frame, even if its texture still exists, so drawing
        // that texture again means a new upload.
        if (it->second.transient || it->second.source.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = uploads.erase(it);
        } else {
            ++it;
        }
    }
}

// The picture comes from the rasteriser, from the offscreen surface, or from the copy EndFrame
// kept of a window. Only the last depends on `captureFrames`.
Image SdlRenderDevice::ReadLastFrame() {
    if (useRaster && raster) return raster->ReadLastFrame();
    // The surface still holds what was drawn, so it is converted on request and no copy per frame
    // is needed.
    if (surface) {
        Image frame(surface->w, surface->h);
        SDL_LockSurface(surface);
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, frame.Data(), surface->w * 4);
        SDL_UnlockSurface(surface);
        return frame;
    }
    if (lastFrame.Empty())
        Log::Error("window: no frame was kept to read; turn frame capture on before the frame is drawn");
    return lastFrame;
}
