#include "engine/render/Camera2D.h"

namespace {
// A camera of size zero or less would divide by zero; it shows a sliver instead.
constexpr float MinimumSize = 1e-4f;
}

void Camera2D::SetViewport(int width, int height) {
    viewportWidth = std::max(width, 1);
    viewportHeight = std::max(height, 1);
}

float Camera2D::Aspect() const { return float(viewportWidth) / float(viewportHeight); }

float Camera2D::PixelsPerUnit() const { return viewportHeight / (2.f * std::max(size, MinimumSize)); }

Vec2 Camera2D::WorldToScreen(Vec2 world) const {
    float ppu = PixelsPerUnit();
    return {viewportWidth * 0.5f + (world.x - position.x) * ppu, viewportHeight * 0.5f - (world.y - position.y) * ppu};
}

Vec2 Camera2D::ScreenToWorld(Vec2 screen) const {
    float ppu = PixelsPerUnit();
    return {position.x + (screen.x - viewportWidth * 0.5f) / ppu, position.y - (screen.y - viewportHeight * 0.5f) / ppu};
}

Rect Camera2D::VisibleRect() const {
    float halfHeight = std::max(size, MinimumSize);
    float halfWidth = halfHeight * Aspect();
    return {position.x - halfWidth, position.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
}
