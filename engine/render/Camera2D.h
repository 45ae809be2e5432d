#pragma once
#include "engine/Math.h"

// An orthographic camera: it looks at `position` and shows `size` world units above and
// below it; the width follows the aspect of the output. World y runs up; screen
// coordinates are pixels from the output's top-left, y down. It may instead see the map's
// plane in perspective, as a camera standing off the plane does.
class Camera2D {
public:
    Vec2 position;
    // Half the visible height in world units.
    float size = 5.f;

    // The output the camera draws to, in pixels.
    void SetViewport(int width, int height);
    int ViewportWidth() const { return viewportWidth; }
    int ViewportHeight() const { return viewportHeight; }
    // Width over height of the output.
    float Aspect() const;
    // Output pixels per world unit.
    float PixelsPerUnit() const;

    // Sees the plane in perspective: its point (x, y) is at the screen point (a / c, b / c), with
    // a, b and c the rows of `rows` applied to (x, y, 1); c is the distance in front of the camera.
    void SetPerspective(const float rows[9]);
    bool isPerspective() const { return perspective_; }

    Vec2 WorldToScreen(Vec2 world) const {
        if (perspective_) return PerspectiveToScreen(world);
        float ppu = viewportHeight / (2.f * std::max(size, MinimumSize));
        return {viewportWidth * 0.5f + (world.x - position.x) * ppu, viewportHeight * 0.5f - (world.y - position.y) * ppu};
    }
    Vec2 ScreenToWorld(Vec2 screen) const;
    // The world rectangle in view (lower-left corner and size).
    Rect VisibleRect() const;

private:
    // A camera of size zero or less would divide by zero; it shows a sliver instead.
    static constexpr float MinimumSize = 1e-4f;

    Vec2 PerspectiveToScreen(Vec2 world) const;

    int viewportWidth = 1280;
    int viewportHeight = 720;
    bool perspective_ = false;
    float rows_[9] = {};
    float inverse_[9] = {};
    float perspectivePixelsPerUnit_ = 1;
};
