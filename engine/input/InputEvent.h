#pragma once
#include "engine/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Vec3.h"

enum class InputEventType { Touch, Mouse, Wheel, Key, Acceleration, Focus };
enum class InputEventPhase { Down, Move, Up };

// One scripted input event and the moment it is due: at a frame, or at the first frame whose
// time reaches `time`, plus `frameOffset` frames (the later steps of a drag or a click).
struct InputEvent {
    // The script line it came from (1-based), for messages.
    int line = 0;
    int frame = -1;
    double time = -1;
    int frameOffset = 0;
    InputEventType type = InputEventType::Touch;
    InputEventPhase phase = InputEventPhase::Down;
    // Touch: the finger id. Mouse: the button.
    int id = 0;
    // Touch and mouse: whether `position` is given, and whether it is a world point that the
    // player turns into a screen point when the event is due.
    bool hasPosition = false;
    bool world = false;
    Vec2 position;
    // Wheel: the movement in notches.
    Vec2 wheel;
    KeyCode key = KeyCode::None;
    Vec3 acceleration;
    // Focus: the window has the focus (false: the application went to the background).
    bool focused = true;
};
