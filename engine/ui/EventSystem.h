#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Object.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/WorldView.h"

class GameObject;
class World;

// Turns the mouse and the fingers into user-interface events. The topmost raycast target under a
// pointer gets it (graphics that refuse raycasts, and objects whose raycast filter says no, let it
// through); each event goes to the first object up the parent chain that handles it.
//
// A press sends pointer down (and selects the control under it), a release pointer up and, on the
// object that took the press, a click; a move past the drag threshold starts a drag: begin-drag,
// drag on every move, then on release drop on the object under the pointer and end-drag. The mouse
// sends enter and exit as it hovers; a finger enters with its press and exits with its release.
//
// One event system serves a world; it handles the frame's input once, from the world's frame
// start (UiSystem) or its own Update, whichever comes first.
class EventSystem : public UiBehaviour {
public:
    EventSystem();
    ~EventSystem() override;

    // The event system of the current world (the one enabled last), or null.
    static EventSystem* current();
    // The event system of a world (the one enabled last), or null.
    static EventSystem* ForWorld(const World& world);

    // How far a pointer moves, in pixels, before a press becomes a drag.
    int pixelDragThreshold = 10;
    // How world canvases are seen; without it they take no pointers.
    WorldView worldView;

    // Handles the mouse and the touches of this frame from the input; once per frame.
    void ProcessInput();
    // Handles one pointer's frame (tests and scripted input feed it directly).
    void ProcessPointer(const PointerSample& sample);

    // The topmost raycast target under a screen point, or an empty result (with the layout as
    // it is now).
    RaycastResult Raycast(Vec2 screenPoint);
    // Every raycast target under a screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
    // Whether the pointer (-1 the mouse, else a finger id) is over a user-interface object now.
    bool IsPointerOverGameObject(int pointerId = -1);

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Selects an object (null: none); the old one gets deselect, the new one select.
    void SetSelectedGameObject(GameObject* object);
    void SetSelectedGameObject(GameObject* object, BaseEventData& eventData);

    // The state of a pointer the system follows, or null.
    const PointerEventData* GetPointer(int pointerId) const;
    // Places every canvas of the world again (done before each pass over the pointers).
    void RefreshLayout();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    PointerEventData& Pointer(int id, bool& created);
    RaycastResult RaycastOne(Vec2 screenPoint, std::vector<RaycastResult>* all);
    void ProcessSample(const PointerSample& sample);
    void Press(PointerEventData& data, GameObject* current);
    void Release(PointerEventData& data, GameObject* current);
    void Move(PointerEventData& data, GameObject* current);
    void Drag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* current, BaseEventData& data);

    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    int64_t inputFrame_ = -1;
    Vec2 lastMousePosition_{-1e9f, -1e9f};
};
