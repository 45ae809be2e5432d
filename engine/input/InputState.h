#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/input/Vec3.h"

// What the player is doing with keys, mouse, fingers and the device, as one frame sees it.
// A backend (the SDL window or an input script) feeds events in; the frame loop calls
// BeginFrame() once at the start of every frame, before the events of that frame arrive.
// Screen positions are pixels with y running down from the top-left corner.
class InputState {
public:
    static constexpr int MouseButtonCount = 5;

    InputState();

    // Starts a frame: clears the pressed and released flags and the wheel, drops the touches
    // that ended, turns Began and Moved touches Stationary, then replays the events that had to
    // wait for this frame. `deltaTime` is the time since the previous frame (for Touch::deltaTime).
    void BeginFrame(float deltaTime = 0);

    // Feeding.
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // `fromTouch` marks mouse events the system makes up from a finger: they move the mouse
    // but never act as a touch, or the finger would count twice.
    void MouseMove(Vec2 position, bool fromTouch = false);
    void MouseButtonDown(int button, bool fromTouch = false);
    void MouseButtonUp(int button, bool fromTouch = false);
    void AddWheel(Vec2 delta);
    void TouchDown(int fingerId, Vec2 position);
    void TouchMove(int fingerId, Vec2 position);
    void TouchUp(int fingerId, Vec2 position);
    // Lifts the finger where it last was.
    void TouchUp(int fingerId);
    void TouchCancel(int fingerId);
    void SetAcceleration(Vec3 acceleration) { accelerationValue = acceleration; }
    // Lets go of every key, button and touch (the window lost the focus).
    void ReleaseAll();
    void RequestQuit() { quit = true; }
    // The window gained (true) or lost the focus: the application came back or went to the
    // background. Losing it lets go of everything held.
    void SetFocused(bool focused);
    bool focused() const { return hasFocus; }
    // The focus changed during this frame.
    bool focusChanged() const { return focusChangedThisFrame; }
    void SetScreenSize(int width, int height);

    // Keys.
    bool GetKey(KeyCode key) const { return Flags(key).held; }
    bool GetKeyDown(KeyCode key) const { return Flags(key).down; }
    bool GetKeyUp(KeyCode key) const { return Flags(key).up; }
    bool anyKey() const;
    bool anyKeyDown() const;

    // Mouse buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 mousePosition() const { return mouse; }
    // Wheel movement this frame: y positive away from the player, in notches.
    Vec2 mouseScrollDelta() const { return wheel; }

    // Touches, in the order they began. With multi-touch off only the first one is reported.
    int touchCount() const;
    // The touch at `index`; an index out of range is logged and gives a Canceled touch with id -1.
    Touch GetTouch(int index) const;
    // The lowest finger id that no live touch uses.
    int LowestFreeFingerId() const;

    Vec3 acceleration() const { return accelerationValue; }

    // The mouse's left button acts as a touch (on by default: the desktop has no fingers).
    bool simulateTouchWithMouse = true;
    bool multiTouchEnabled = true;

    bool quitRequested() const { return quit; }
    int screenWidth() const { return width; }
    int screenHeight() const { return height; }
    // The screen size changed during this frame.
    bool screenResized() const { return resized; }

    // One line with everything held, pressed, moved or touched (the state dump, tests).
    std::string Describe() const;

private:
    struct ButtonFlags {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct TouchRecord {
        Touch touch;
        float sinceChange = 0;
    };
    enum class Deferred { Down, Move, Up, Cancel };
    struct DeferredTouch {
        Deferred kind;
        int fingerId;
        Vec2 position;
    };

    const ButtonFlags& Flags(KeyCode key) const;
    TouchRecord* FindTouch(int fingerId);
    void ApplyTouch(Deferred kind, int fingerId, Vec2 position);
    bool Waiting(int fingerId) const;

    std::array<ButtonFlags, size_t(KeyCode::Count)> keys{};
    std::array<ButtonFlags, MouseButtonCount> buttons{};
    Vec2 mouse;
    Vec2 wheel;
    std::vector<TouchRecord> touches;
    std::vector<DeferredTouch> deferred;
    int mouseFingerId = -1;
    Vec3 accelerationValue{0, 0, -1};
    bool quit = false;
    bool resized = false;
    bool hasFocus = true;
    bool focusChangedThisFrame = false;
    int width = 0;
    int height = 0;
};
