#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

// One pixel: 8-bit red, green, blue and straight (not premultiplied) alpha.
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Pixel&) const = default;
    static Pixel FromColor(Color c);
    Color ToColor() const { return Color::Bytes(r, g, b, a); }
};

// A picture in memory: rows from the top, RGBA bytes, straight alpha.
class Image {
public:
    Image() = default;
    Image(int width, int height, Pixel fill = {});

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return width <= 0 || height <= 0; }

    Pixel& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Pixel& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The pixel at (x, y), or a clear pixel outside the picture.
    Pixel Get(int x, int y) const;
    Pixel* Data() { return pixels.data(); }
    const Pixel* Data() const { return pixels.data(); }

    void Fill(Pixel p);
    // Lays `source` over this picture with its top-left corner at (x, y), blending by alpha.
    void Blend(const Image& source, int x, int y);
    // Gives fully transparent pixels the colour of a visible neighbour, so that smooth
    // scaling does not bleed black into the edges of a shape.
    void BleedEdges();

    // Reads a PNG (or any picture SDL_image reads); an empty image and a logged error on failure.
    static Image Load(const std::string& path);
    // Writes a PNG; false and a logged error on failure.
    bool SavePng(const std::string& path) const;

private:
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
};

// Straight-alpha "source over destination" for one pixel.
Pixel BlendOver(Pixel dst, Pixel src);
