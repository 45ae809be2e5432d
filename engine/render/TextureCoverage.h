#pragma once
#include "engine/render/Image.h"

// Where a picture's texels show: the smallest box that holds every texel that is not fully
// clear, and a large box (the largest there is) of texels that are all fully opaque. A
// rasteriser skips what falls outside the first and lets the second hide what lies beneath.
struct TextureCoverage {
    // Texel boxes, both corners included; empty when x0 > x1.
    struct Box {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool Empty() const { return x0 > x1 || y0 > y1; }
        int Area() const { return Empty() ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1); }
    };
    Box visible;
    Box opaque;

    static TextureCoverage Measure(const Image& image);
};
