#pragma once
#include "engine/Math.h"

// Where a touch is in its life: Began in its first frame, Moved or Stationary while it
// stays, Ended or Canceled in its last frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen (or the mouse acting as one). Positions are screen pixels with
// y running down from the top-left corner.
struct Touch {
    int fingerId = -1;
    Vec2 position;
    // Movement since the previous frame, in pixels.
    Vec2 deltaPosition;
    // Seconds since the touch last changed.
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Canceled;
};

const char* TouchPhaseName(TouchPhase phase);
