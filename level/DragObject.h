#pragma once
#include <map>

#include "core/EngineDefine.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/input/Touch.h"
#include "engine/ui/PointerEventData.h"

class Camera;

// Pans the level camera when the player drags a finger or the mouse over the map, and moves it
// with the keys (W, A, S, D or the arrows; Shift for larger steps), inside the map's limits.
// A pointer that goes down on the display's panels does not pan; one that goes down on something
// in the world (a tower's tap area) does, and its release clears isDrag.
class DragObject : public Component {
public:
    // World units per pixel of drag on a screen up to 800 pixels wide.
    static constexpr float PanFactor = EngineDefine::speedTouche;
    static constexpr float ReferenceScreenWidth = 800;
    // World units per frame of a held key, and with Shift.
    static constexpr float KeyStep = 0.5f;
    static constexpr float KeyStepFast = 1;

    Ref<Camera> CameraMain;
    // A drag over a tower or enemy button is under way: the tower buttons set it, the map's pointer
    // up clears it; while set the tower buttons take no pointer.
    static inline bool isDrag = false;
    bool isInit = false;
    Vec2 MapSize{};
    bool isPress = false;
    int PointerDragId = 0;

    void Start() override;
    // Turns the frame's pointers over the map into pointer down, drag and up, and moves by the keys.
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;

    void OnPointerDown(PointerEventData& eventData);
    void OnDrag(PointerEventData& eventData);
    void OnPointerUp(PointerEventData& eventData);
    // Moves the camera by minus dragVector (world units), within the limits.
    void DragCamera(Vec2 dragVector);
    // One frame of the keys: a step up, down, left or right while W, S, A, D (or an arrow) is held.
    void MovementCamera();
    // The touch's movement scaled to the frame's time.
    static Vec2 FixTouchDelta(const Touch& touch);

    // The pan's factor for a screen width: 800 / width, 1 when that is not finite, at most 1.
    static float DragFactor(int screenWidth);
    // Whether the map takes the player's pans and zooms now: the level engine and the shop have
    // started, and neither the shop nor the options panel is open nor the level lost.
    static bool MapControlsAllowed();

private:
    Routine Init();
    // Follows the pointers that went down over the map.
    struct MapPointer {
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool dragging = false;
    };
    void PointerFrame(int pointerId, Vec2 position, bool pressed, bool released, bool isTouch);
    // Whether a press at a screen point is the map's: nothing of the display under it. `hit` is
    // the topmost thing of the world there (a tower's tap area), if any.
    static bool MapTakesPress(Vec2 position, RaycastResult& hit);
    std::map<int, MapPointer> pointers_;
};
