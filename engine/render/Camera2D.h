#pragma once
#include "engine/Math.h"

// An orthographic camera: it looks at `position` and shows `size` world units above and
// below it; the width follows the aspect of the output. World y runs up; screen
// coordinates are pixels from the output's top-left, y down.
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

    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    // The world rectangle in view (lower-left corner and size).
    Rect VisibleRect() const;

private:
    int viewportWidth = 1280;
    int viewportHeight = 720;
};
