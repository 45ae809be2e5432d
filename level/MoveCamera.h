#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// Moves its object, in fixed steps while the left mouse button is held, a tiny way along the
// direction the mouse moved since the previous step. A spare controller for test scenes.
class MoveCamera : public Component {
public:
    float Velosity = 5e-6f;
    // Raised once every 60 fixed steps.
    int FrameCount = 0;

    void FixedUpdate() override;

private:
    Vec2 lastMouse_{};
    bool pressed_ = false;
    int steps_ = 0;
};
