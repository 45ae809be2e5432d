#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// A spare controller for a perspective camera over the map: the wheel lowers and raises it and
// tilts it toward the horizon near the ground; the arrow keys (or W, A, S, D), a drag with the
// middle button and the pointer at a screen edge move it over the map. The camera stands off the
// map at the height -z; a move that would leave ±LevelArea over the map or the height range
// ZoomMin..ZoomMax is dropped on that axis. The level does not use it.
class MouseRts : public Component {
public:
    // The tilt: the angle between the view and the map, in degrees (90: straight at it).
    int PanAngleMin = 25;
    int PanAngleMax = 80;
    int ZoomSpeed = 25;
    int ZoomMin = 20;
    int ZoomMax = 100;
    int PanSpeed = 50;
    int LevelArea = 100;
    // The width of the screen's edge band that scrolls, in pixels.
    int ScrollArea = 25;
    int ScrollSpeed = 25;
    int DragSpeed = 100;

    void Update() override;
    // The angle between the view and the map now, in degrees.
    float PanAngle() const;

private:
    Vec2 lastMouse_{};
    bool mouseSeen_ = false;
};
