#pragma once
#include <functional>

#include "engine/Math.h"

class Camera2D;

// How the world is seen on the screen: the camera's two conversions between world units and
// screen pixels (from the top-left, y down). World-space canvases are hit and placed through it;
// the camera that shows the world sets it.
struct WorldView {
    std::function<Vec2(Vec2)> worldToScreen;
    std::function<Vec2(Vec2)> screenToWorld;

    bool IsSet() const { return worldToScreen && screenToWorld; }

    // Through whatever camera the function gives at each conversion, so the view follows a
    // camera that moves or is replaced; while it gives none, points pass unchanged.
    static WorldView Through(std::function<const Camera2D*()> camera);
};
