/*
 * Turns a rectangle and a picture's proportions into the triangles an image draws. BuildMesh first
 * shrinks the rectangle when proportions are kept, then appends one quad or, for a partial radial
 * fill, a fan round the centre. Position and picture fraction come from the same point, so a
 * partial fill cuts the picture off instead of squeezing it.
 */
#include "engine/ui/UiImage.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace {

// The point where a ray from the centre of the square -1..1 at an angle meets its edge.
Vec2 SquareEdge(float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    // Dividing by the larger of the two puts that coordinate at 1 or -1: at 45 degrees both are
    // about 0.707, which gives the corner 1, 1. The larger is at least about 0.707, so it is not
    // zero.
    float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

}  // namespace

void UiImage::BuildMesh(Rect r, Vec2 pivotOf, Vec2 pictureSize, std::vector<UiVertex>& vertices,
                        std::vector<int>& indices) const {
    if (preserveAspect && pictureSize.x > 0 && pictureSize.y > 0 && r.width > 0 && r.height > 0) {
        float pictureRatio = pictureSize.x / pictureSize.y;
        float rectRatio = r.width / r.height;
        // A rectangle of 200 by 100 with a square picture has ratio 2 against 1, so the width
        // becomes 100; with a pivot of 0.5 the left edge moves in by 50.
        if (rectRatio > pictureRatio) {
            float w = r.height * pictureRatio;
            r.x += (r.width - w) * pivotOf.x;
            r.width = w;
        } else {
            float h = r.width / pictureRatio;
            r.y += (r.height - h) * pivotOf.y;
            r.height = h;
        }
    }
    auto point = [&](Vec2 f) { return UiVertex{{r.x + f.x * r.width, r.y + f.y * r.height}, f}; };
    auto quad = [&](Vec2 lo, Vec2 hi) {
        // Indices count from the vertices already in the list, so a quad can be appended after
        // others.
        int base = static_cast<int>(vertices.size());
        vertices.push_back(point({lo.x, lo.y}));
        vertices.push_back(point({lo.x, hi.y}));
        vertices.push_back(point({hi.x, hi.y}));
        vertices.push_back(point({hi.x, lo.y}));
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    };

    if (type == Type::Simple) {
        quad({0, 0}, {1, 1});
        return;
    }
    float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == Right) quad({1 - amount, 0}, {1, 1});
            else quad({0, 0}, {amount, 1});
            return;
        case FillMethod::Vertical:
            if (fillOrigin == Top) quad({0, 1 - amount}, {1, 1});
            else quad({0, 0}, {1, amount});
            return;
        case FillMethod::Radial360: {
            if (amount >= 1) {
                quad({0, 0}, {1, 1});
                return;
            }
            static constexpr float startAngles[4] = {-90, 0, 90, 180};
            float start = startAngles[std::clamp(fillOrigin, 0, 3)];
            float sweep = amount * 360.f * (fillClockwise ? -1.f : 1.f);
            // The fan's rim: the start, every corner of the square passed on the way, the end.
            std::vector<float> angles{start};
            float step = fillClockwise ? -90.f : 90.f;
            // Finds the first corner past the start. A quarter filled clockwise from the bottom
            // runs from -90 to -180: floor(-1.5) * 90 + 45 is -135, so the rim is -90, -135, -180.
            // Without the corner the fan would cut straight across it.
            float corner = fillClockwise ? std::floor((start - 45.f) / 90.f) * 90.f + 45.f
                                         : std::ceil((start - 45.f) / 90.f) * 90.f + 45.f;
            if (corner == start) corner += step;
            while (fillClockwise ? corner > start + sweep : corner < start + sweep) {
                angles.push_back(corner);
                corner += step;
            }
            angles.push_back(start + sweep);
            int centre = static_cast<int>(vertices.size());
            vertices.push_back(point({0.5f, 0.5f}));
            for (float a : angles) {
                Vec2 e = SquareEdge(a);
                vertices.push_back(point({0.5f + e.x * 0.5f, 0.5f + e.y * 0.5f}));
            }
            // Three rim points make two triangles; the first rim point sits at centre + 1, right
            // after the shared centre.
            for (size_t i = 1; i < angles.size(); ++i) {
                indices.push_back(centre);
                indices.push_back(centre + static_cast<int>(i));
                indices.push_back(centre + static_cast<int>(i) + 1);
            }
            return;
        }
    }
}

void UiImage::DumpState(nlohmann::json& fields) const {
    Graphic::DumpState(fields);
    if (!activeSprite().empty()) fields["sprite"] = activeSprite().Describe();
    if (type == Type::Filled) fields["fillAmount"] = fillAmount;
}
