#pragma once
#include <cstdint>
#include <set>

#include "engine/render/Image.h"

// Enough different colours that a scene was drawn, not a cleared frame.
inline size_t DistinctColours(const Image& image) {
    std::set<uint32_t> colours;
    for (int y = 0; y < image.Height(); y += 3)
        for (int x = 0; x < image.Width(); x += 3) {
            Pixel p = image.At(x, y);
            colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
        }
    return colours.size();
}
