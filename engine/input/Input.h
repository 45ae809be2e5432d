#pragma once
#include <string_view>

#include "engine/Math.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/input/Vec3.h"

// The game's static view of the input, read from the frame loop's current InputState.
// Until the loop sets one, every question reads an empty state.
class Input {
public:
    // The state the facade reads; nullptr goes back to the empty state.
    static void SetState(InputState* state);
    static InputState& State();
    // The frame loop's call at the start of each frame (InputState::BeginFrame of the current state).
    static void BeginFrame(float deltaTime = 0) { State().BeginFrame(deltaTime); }

    static bool GetKey(KeyCode key) { return State().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
    // By name ("a", "[1]", "left shift", "escape"); an unknown name is logged once and reads false.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey() { return State().anyKey(); }
    static bool anyKeyDown() { return State().anyKeyDown(); }

    static bool GetMouseButton(int button) { return State().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
    static Vec2 mousePosition() { return State().mousePosition(); }
    static Vec2 mouseScrollDelta() { return State().mouseScrollDelta(); }

    static int touchCount() { return State().touchCount(); }
    static Touch GetTouch(int index) { return State().GetTouch(index); }
    static bool multiTouchEnabled() { return State().multiTouchEnabled; }
    static void SetMultiTouchEnabled(bool enabled) { State().multiTouchEnabled = enabled; }
    static bool simulateTouchWithMouse() { return State().simulateTouchWithMouse; }
    static void SetSimulateTouchWithMouse(bool enabled) { State().simulateTouchWithMouse = enabled; }

    static Vec3 acceleration() { return State().acceleration(); }

    // The raw axes: "Mouse ScrollWheel" (0.1 per wheel notch), "Horizontal" and "Vertical"
    // (-1, 0 or 1 from the arrows and A/D, W/S). An unknown axis is logged once and reads 0.
    static float GetAxis(std::string_view axis);
};
