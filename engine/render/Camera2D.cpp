/*
 * Converts between world units and output pixels, either from position and size or through a 3x3
 * matrix and its inverse. SetPerspective keeps both matrices: WorldToScreen uses the first,
 * ScreenToWorld the second, and VisibleRect both. It also measures the pixel scale at the middle
 * of the current viewport, so SetViewport has to come first; a later resize does not update that
 * scale.
 */
#include "engine/render/Camera2D.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Vec3.h"

void Camera2D::SetViewport(int width, int height) {
    // At least one pixel each way keeps the divisions by height and by pixels per unit away from
    // zero.
    viewportWidth = std::max(width, 1);
    viewportHeight = std::max(height, 1);
}

float Camera2D::Aspect() const { return float(viewportWidth) / float(viewportHeight); }

float Camera2D::PixelsPerUnit() const {
    if (perspective_) return perspectivePixelsPerUnit_;
    // With a height of 720 and a size of 5, this is 720 / 10 = 72 pixels per unit.
    return viewportHeight / (2.f * std::max(size, MinimumSize));
}

namespace {

Vec3 Apply(const float m[9], Vec3 v) {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// A point closer than this to the camera's plane, or behind it, is taken at this distance.
constexpr float NearDistance = 1e-3f;

}  // namespace

void Camera2D::SetPerspective(const float rows[9]) {
    std::copy(rows, rows + 9, rows_);
    const float* m = rows_;
    // These cofactors serve twice: they give the determinant and, divided by it, the first column
    // of the inverse.
    float c0 = m[4] * m[8] - m[5] * m[7], c1 = m[5] * m[6] - m[3] * m[8], c2 = m[3] * m[7] - m[4] * m[6];
    float det = m[0] * c0 + m[1] * c1 + m[2] * c2;
    // A matrix that cannot be inverted puts the camera back to its orthographic view.
    perspective_ = std::isfinite(det) && std::fabs(det) > 1e-20f;
    if (!perspective_) return;
    float inv[9] = {c0, m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                    c1, m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                    c2, m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    for (int i = 0; i < 9; ++i) inverse_[i] = inv[i] / det;
    // Line widths and the like: the scale at the plane's point in the middle of the screen.
    Vec2 centre = ScreenToWorld({viewportWidth * 0.5f, viewportHeight * 0.5f});
    // The scale is the screen length of a step of one unit along world y. It relies on
    // perspective_ and inverse_ being set already, since ScreenToWorld reads them.
    Vec2 a = PerspectiveToScreen(centre), b = PerspectiveToScreen({centre.x, centre.y + 1});
    float ppu = (b - a).Length();
    perspectivePixelsPerUnit_ = std::isfinite(ppu) && ppu > 0 ? ppu : 1;
}

Vec2 Camera2D::PerspectiveToScreen(Vec2 world) const {
    Vec3 h = Apply(rows_, {world.x, world.y, 1});
    float depth = std::max(h.z, NearDistance);
    return {h.x / depth, h.y / depth};
}

Vec2 Camera2D::ScreenToWorld(Vec2 screen) const {
    if (perspective_) {
        Vec3 p = Apply(inverse_, {screen.x, screen.y, 1});
        // A screen point on the horizon meets the plane nowhere, so the camera's position stands
        // in for it.
        if (std::fabs(p.z) < 1e-20f) return position;
        return {p.x / p.z, p.y / p.z};
    }
    float ppu = PixelsPerUnit();
    // Screen y runs down, hence the minus: at 1280x720 and size 5, the pixel (640, 0) is 360 / 72
    // = 5 units above the position.
    return {position.x + (screen.x - viewportWidth * 0.5f) / ppu, position.y - (screen.y - viewportHeight * 0.5f) / ppu};
}

Rect Camera2D::VisibleRect() const {
    if (perspective_) {
        // The plane seen through the screen's corners. Past the horizon it has no end; when no
        // corner sees it, nothing between them does either.
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        int seen = 0;
        for (Vec2 corner : {Vec2{0, 0}, Vec2{float(viewportWidth), 0}, Vec2{0, float(viewportHeight)},
                            Vec2{float(viewportWidth), float(viewportHeight)}}) {
            Vec3 p = Apply(inverse_, {corner.x, corner.y, 1});
            // Written as a negated ">" so that NaN is skipped too.
            if (!(std::fabs(p.z) > 1e-20f)) continue;
            Vec2 w{p.x / p.z, p.y / p.z};
            // The inverse also yields a point for corners above the horizon, but it lies behind
            // the camera.
            if (Apply(rows_, {w.x, w.y, 1}).z <= 0) continue;
            if (seen++ == 0) {
                minX = maxX = w.x;
                minY = maxY = w.y;
            }
            minX = std::min(minX, w.x);
            maxX = std::max(maxX, w.x);
            minY = std::min(minY, w.y);
            maxY = std::max(maxY, w.y);
        }
        if (seen == 0) return {1e30f, 1e30f, 0, 0};
        // With only some corners on the plane the view is unbounded, so a huge rectangle around
        // the origin stands for it.
        if (seen < 4) return {-1e9f, -1e9f, 2e9f, 2e9f};
        return {minX, minY, maxX - minX, maxY - minY};
    }
    float halfHeight = std::max(size, MinimumSize);
    float halfWidth = halfHeight * Aspect();
    return {position.x - halfWidth, position.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
}
