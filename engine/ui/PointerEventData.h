#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

class EventSystem;
class Graphic;
class Canvas;

// The mouse button behind a pointer; touches act as the left button.
enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// What a pointer hit: the topmost raycast target under it.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    // The hit point in the canvas's world space and in screen pixels.
    Vec2 worldPosition;
    Vec2 screenPosition;
    // Position in the hit order of that test: 0 is the topmost.
    int index = -1;

    bool IsValid() const { return gameObject.Get() != nullptr; }
};

// The data of an event that is not tied to a pointer (select, deselect).
struct BaseEventData {
    EventSystem* eventSystem = nullptr;
    // A handler may mark the event used; the engine does not read it.
    bool used = false;
    void Use() { used = true; }
    // The object selected now.
    GameObject* selectedObject() const;
};

// One pointer (the mouse or one finger) as the event system follows it. Positions and movements
// are screen pixels from the top-left corner, y down, as the input reports them.
struct PointerEventData : BaseEventData {
    // Mouse buttons: -1 left, -2 right, -3 middle; fingers: their finger id (0, 1, ...).
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    bool isTouch = false;
    Vec2 position;
    // Movement since the previous event of this pointer.
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;

    // The object under the pointer that got the enter event, and every object it entered.
    Ref<GameObject> pointerEnter;
    std::vector<Ref<GameObject>> hovered;
    // The object that took the pointer down (the one that may get the click).
    Ref<GameObject> pointerPress;
    // The object the pointer went down on, handler or not.
    Ref<GameObject> rawPointerPress;
    // The last object that took a press (kept after the release).
    Ref<GameObject> lastPress;
    // The object that would be dragged.
    Ref<GameObject> pointerDrag;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    bool eligibleForClick = false;
    bool dragging = false;
    // A handler of the initialise-drag event may clear it to start dragging at the first move.
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;

    bool IsPointerMoving() const { return delta.SqrLength() > 0; }
    bool IsScrolling() const { return scrollDelta.SqrLength() > 0; }
};

// One frame of one pointer, as fed to the event system: where it is and whether it went down or
// up in this frame. A touch sends its enter with the press and its exit with the release; the
// mouse hovers between presses.
struct PointerSample {
    int pointerId = -1;
    Vec2 position;
    bool pressed = false;
    bool released = false;
    bool isTouch = false;
    PointerButton button = PointerButton::Left;
    Vec2 scrollDelta;
};
