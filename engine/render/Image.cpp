/*
 * Keeps pictures as tightly packed RGBA bytes and blends them in integer arithmetic. Load and
 * SavePng pass through SDL surfaces whose byte order matches Pixel, so pixels are copied or shared
 * without conversion of their own. Blend applies BlendOver to the overlap of two pictures, and
 * BleedEdges changes only the hidden colour of clear pixels.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/Log.h"

Pixel Pixel::FromColor(Color c) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    auto byte = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Pixel BlendOver(Pixel dst, Pixel src) {
    // If both are clear, dst stays, and with it any colour BleedEdges gave it. Past these
    // shortcuts outA is above zero, so the division below is sound.
    if (src.a == 255 || dst.a == 0) return src.a == 0 ? dst : src;
    if (src.a == 0) return dst;
    // Work in 0..255*255 fixed point: out alpha = sa + da (1 - sa).
    int sa = src.a, da = dst.a * (255 - sa);
    int outA = sa * 255 + da;
    // Adding outA / 2 rounds the quotient. A red of 200 at alpha 128 over opaque black: outA is
    // 32640 + 32385 = 65025, and the red comes out as 100.
    auto channel = [&](int s, int d) { return static_cast<uint8_t>((s * sa * 255 + d * da + outA / 2) / outA); };
    return {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b),
            static_cast<uint8_t>((outA + 127) / 255)};
}

// Negative sizes become zero. The pixel count uses the clamped members, which works because they
// are declared before pixels.
Image::Image(int w, int h, Pixel fill)
    : width(std::max(w, 0)), height(std::max(h, 0)), pixels(static_cast<size_t>(width) * height, fill) {}

Pixel Image::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    return At(x, y);
}

void Image::Fill(Pixel p) { std::fill(pixels.begin(), pixels.end(), p); }

void Image::Blend(const Image& source, int x, int y) {
    // Clipping to both pictures lets the source hang over any edge, and makes the unchecked At
    // calls stay in range.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width, x + source.width), y1 = std::min(height, y + source.height);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) At(px, py) = BlendOver(At(px, py), source.At(px - x, py - y));
}

void Image::BleedEdges() {
    // Results go to a copy while neighbours are read from the original, so colour spreads by
    // exactly one pixel and not along the scan.
    std::vector<Pixel> out = pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (At(x, y).a != 0) continue;
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    Pixel p = Get(x + dx, y + dy);
                    if (p.a == 0) continue;
                    r += p.r, g += p.g, b += p.b, ++n;
                }
            // The mean of the visible neighbours, with alpha still 0, so the picture looks the
            // same unscaled.
            if (n) out[static_cast<size_t>(y) * width + x] = {uint8_t(r / n), uint8_t(g / n), uint8_t(b / n), 0};
        }
    }
    pixels = std::move(out);
}

Image Image::Load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::Error("image \"" + path + "\": cannot be read (" + IMG_GetError() + ")");
        return {};
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error("image \"" + path + "\": cannot be converted (" + SDL_GetError() + ")");
        return {};
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.At(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool Image::SavePng(const std::string& path) const {
    if (Empty()) {
        Log::Error("image \"" + path + "\": nothing to write, the picture is empty");
        return false;
    }
    // The surface borrows this image's pixels instead of copying them, so freeing it later leaves
    // them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(pixels.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error("image \"" + path + "\": " + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) Log::Error("image \"" + path + "\": cannot be written (" + IMG_GetError() + ")");
    SDL_FreeSurface(surface);
    return ok;
}
