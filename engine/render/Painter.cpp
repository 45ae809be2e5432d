/*
 * Draws shapes from their signed distance, which is negative inside, and blends each onto the
 * image. Fill and Outline turn that distance into a coverage function that Cover samples at pixel
 * centres. Shadow needs neighbouring values for its blur, so it first writes the coverage to a
 * mask of the picture's size and then blends the colour through it.
 */
#include "engine/render/Painter.h"

#include <vector>

namespace {

// One pass of a box blur along rows or columns, `radius` pixels each side.
void BoxBlur(std::vector<float>& mask, int w, int h, int radius, bool horizontal) {
    if (radius <= 0) return;
    std::vector<float> out(mask.size());
    int lines = horizontal ? h : w, length = horizontal ? w : h;
    float scale = 1.f / (2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> float {
            // Beyond the picture the mask counts as zero, so a blurred shadow fades towards the
            // borders.
            if (i < 0 || i >= length) return 0.f;
            return horizontal ? mask[static_cast<size_t>(line) * w + i] : mask[static_cast<size_t>(i) * w + line];
        };
        float sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += at(i);
        for (int i = 0; i < length; ++i) {
            size_t index = horizontal ? static_cast<size_t>(line) * w + i : static_cast<size_t>(i) * w + line;
            out[index] = sum * scale;
            // Slides the window by one: the entering value is added and the leaving one dropped,
            // so the cost does not grow with the radius. With radius 1, the row 0 0 3 0 becomes 0
            // 1 1 1.
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
    mask.swap(out);
}

}  // namespace

Painter::Painter(int width, int height) : image(width, height) {}

Painter::Painter(Image start) : image(std::move(start)) {}

// Calls `coverage` for pixels within `bounds` clipped to the picture, so the bounds must include
// the soft edge or it is cut off.
template <class Coverage>
void Painter::Cover(Rect bounds, Coverage coverage, const Paint& paint) {
    int x0 = std::max(0, static_cast<int>(std::floor(bounds.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(bounds.y)));
    int x1 = std::min(image.Width(), static_cast<int>(std::ceil(bounds.XMax())));
    int y1 = std::min(image.Height(), static_cast<int>(std::ceil(bounds.YMax())));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 centre{x + 0.5f, y + 0.5f};
            float c = coverage(centre);
            if (c <= 0) continue;
            Color color = paint.At(centre);
            // Partial coverage becomes partial alpha, which is what smooths the edges.
            color.a *= std::min(c, 1.f);
            image.At(x, y) = BlendOver(image.At(x, y), Pixel::FromColor(color));
        }
    }
}

void Painter::Fill(const Shape& shape, const Paint& paint) {
    // Coverage falls from 1 to 0 over one pixel across the edge: a centre right on it gets 0.5,
    // one half a pixel outside gets 0.
    Cover(shape.Bounds(1.f), [&](Vec2 p) { return Mathf::Clamp01(0.5f - shape.SignedDistance(p)); }, paint);
}

void Painter::Outline(const Shape& shape, float width, const Paint& paint) {
    float half = std::max(width, 0.f) / 2;
    // The same ramp on both sides of the band: for a width of 4, a distance of 1.5 either way is
    // fully covered, 2 is half covered and 2.5 is clear.
    Cover(shape.Bounds(half + 1.f), [&](Vec2 p) { return Mathf::Clamp01(0.5f - (std::fabs(shape.SignedDistance(p)) - half)); },
          paint);
}

void Painter::Shadow(const Shape& shape, Vec2 offset, float blur, Color color) {
    int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0) return;
    std::vector<float> mask(static_cast<size_t>(w) * h, 0.f);
    Rect b = shape.Bounds(1.f);
    int x0 = std::max(0, static_cast<int>(std::floor(b.x + offset.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.y + offset.y)));
    int x1 = std::min(w, static_cast<int>(std::ceil(b.XMax() + offset.x)));
    int y1 = std::min(h, static_cast<int>(std::ceil(b.YMax() + offset.y)));
    // Sampling at the centre minus the offset moves the silhouette by the offset.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            mask[static_cast<size_t>(y) * w + x] =
                Mathf::Clamp01(0.5f - shape.SignedDistance(Vec2{x + 0.5f, y + 0.5f} - offset));
    // Three box passes each way come close to a Gaussian of about blur / 2.
    int radius = std::max(0, Mathf::RoundToInt(blur / 3.f));
    // A blur of 12 gives radius 4, and three passes spread the mask up to 12 pixels.
    for (int pass = 0; pass < 3; ++pass) {
        BoxBlur(mask, w, h, radius, true);
        BoxBlur(mask, w, h, radius, false);
    }
    // The blur reaches past the silhouette's bounds, so the whole picture is visited; nearly clear
    // pixels are skipped.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = mask[static_cast<size_t>(y) * w + x];
            if (m <= 0.002f) continue;
            image.At(x, y) = BlendOver(image.At(x, y), Pixel::FromColor(color.WithAlpha(color.a * m)));
        }
}

Image Painter::Finish() {
    // Works on a copy, so painting can go on afterwards.
    Image result = image;
    result.BleedEdges();
    return result;
}
