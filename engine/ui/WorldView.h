#pragma once
#include <functional>

#include "engine/Math.h"

// How the world is seen on the screen: the camera's two conversions between world units and
// screen pixels (from the top-left, y down). World-space canvases are hit and placed through it;
// the camera that shows the world sets it.
struct WorldView {
    std::function<Vec2(Vec2)> worldToScreen;
    std::function<Vec2(Vec2)> screenToWorld;

    bool IsSet() const { return worldToScreen && screenToWorld; }
};
