#include "engine/render/TextureCoverage.h"

#include <vector>

TextureCoverage TextureCoverage::Measure(const Image& image) {
    TextureCoverage coverage;
    const int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0) return coverage;
    Box& seen = coverage.visible;
    seen = {w, h, -1, -1};
    // The largest opaque box, row by row: `height` counts the opaque texels standing
    // above each column, and a stack finds the widest box each of those heights allows.
    std::vector<int> height(w + 1, 0), stack;
    stack.reserve(w + 1);
    Box best;
    for (int y = 0; y < h; ++y) {
        const Pixel* row = &image.At(0, y);
        for (int x = 0; x < w; ++x) {
            if (row[x].a != 0) {
                seen.x0 = std::min(seen.x0, x), seen.x1 = std::max(seen.x1, x);
                seen.y0 = std::min(seen.y0, y), seen.y1 = std::max(seen.y1, y);
            }
            height[x] = row[x].a == 255 ? height[x] + 1 : 0;
        }
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            while (!stack.empty() && height[stack.back()] >= height[x]) {
                int top = height[stack.back()];
                stack.pop_back();
                int left = stack.empty() ? 0 : stack.back() + 1;
                Box box{left, y - top + 1, x - 1, y};
                if (top > 0 && box.Area() > best.Area()) best = box;
            }
            stack.push_back(x);
        }
    }
    if (seen.Empty()) seen = {};
    coverage.opaque = best;
    return coverage;
}
