/*
 * Pans the level camera from touches, the mouse and the keyboard. Update turns raw input into
 * PointerFrame calls, which keep a record of each press that began on the map and call
 * OnPointerDown, OnDrag and OnPointerUp in turn. One pointer at a time drags, through DragCamera,
 * while the keys go through MovementCamera; both end in CameraBounds::Limit. Nothing moves until
 * Init has seen the managers started and has taken over the camera and the map size.
 */
#include "level/DragObject.h"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/IShopManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "level/CameraBounds.h"
#include "level/EngineLevel.h"
#include "level/ILevelTowers.h"

namespace {

bool IsStarted(const IGameManager* manager) { return manager && manager->status() == ManagerStatus::Started; }

}  // namespace

// The shared condition for drags and keys: the shop and the options closed and the game not over.
// Without a level engine or a shop the answer is no.
bool DragObject::MapControlsAllowed() {
    EngineLevel* level = Managers::engineLevel.Get();
    IShopManager* shop = Managers::engineShop.Get();
    if (!level || !shop) return false;
    return !shop->IsShopOpen() && !level->isOptions && !level->isGameOver;
}

// Shrinks the pan on screens wider than the reference: at twice that width the factor is 0.5, at
// half of it the factor is held at 1. A width of 0 divides to infinity, which also becomes 1.
float DragObject::DragFactor(int screenWidth) {
    float factor = ReferenceScreenWidth / static_cast<float>(screenWidth);
    if (!std::isfinite(factor)) factor = 1;
    return std::min(factor, 1.f);
}

// Rescales a movement measured over the touch's own interval to the length of this frame: 6 pixels
// in 0.03 s become 4 in a frame of 0.02 s. If either time is 0, the factor is 0 or not finite, and
// the movement is taken as it is.
Vec2 DragObject::FixTouchDelta(const Touch& touch) {
    float factor = Time::deltaTime() / touch.deltaTime;
    if (!std::isfinite(factor) || factor == 0) factor = 1;
    return touch.deltaPosition * factor;
}

void DragObject::Start() { StartRoutine(Init()); }

Routine DragObject::Init() {
    while (!Managers::dataManager) co_await Wait::Frame();
    while (!IsStarted(Managers::dataManager.Get())) co_await Wait::Frame();
    while (!IsStarted(Managers::engineLevel.Get())) co_await Wait::Frame();
    while (!IsStarted(Managers::engineShop.Get())) co_await Wait::Frame();
    EngineLevel& level = *Managers::engineLevel;
    CameraMain = level.CameraMain;
    bool valid = true;
    MapSize = CameraBounds::UsableMapSize(level.GetMapSize(), valid);
    // Set last, because the handlers and Update take it as the sign that the camera and the map
    // size are filled in.
    isInit = true;
}

void DragObject::Update() {
    const InputState& input = Input::State();
    // The ids present in this frame, against which the last loop finds the pointers that have
    // vanished.
    std::vector<int> seen;
    for (int i = 0; i < input.touchCount(); ++i) {
        Touch t = input.GetTouch(i);
        // Negative ids are left out because −1 is the mouse's key in pointers_.
        if (t.fingerId < 0) continue;
        seen.push_back(t.fingerId);
        PointerFrame(t.fingerId, t.position, t.phase == TouchPhase::Began,
                     t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled, true);
    }
    // Without the mouse acting as a finger, its left button is a pointer of its own.
    if (!input.simulateTouchWithMouse) {
        // The mouse counts as present even with no button held, so its release goes through
        // PointerFrame and not through the clean-up below.
        seen.push_back(-1);
        bool held = input.GetMouseButton(0) || input.GetMouseButtonUp(0);
        if (held || pointers_.count(-1))
            PointerFrame(-1, input.mousePosition(), input.GetMouseButtonDown(0), !input.GetMouseButton(0), false);
    }
    // A pointer that vanished without its last frame (the window lost the focus) is let go.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool present = false;
        for (int id : seen) present = present || id == it->first;
        if (present) {
            ++it;
            continue;
        }
        // The id and the last position are copied out before the erase, which ends the entry they
        // come from.
        PointerEventData data;
        data.pointerId = it->first;
        data.position = it->second.lastPosition;
        it = pointers_.erase(it);
        OnPointerUp(data);
    }

    if (isInit && MapControlsAllowed()) MovementCamera();
}

// Goes through the hits in the order the event system gives them and refuses the press at the
// first one outside a world-space canvas. Otherwise `hit` receives the first of them; if it stays
// invalid the press fell on the bare map, which OnPointerDown relies on. Without an event system
// the map takes every press.
bool DragObject::MapTakesPress(Vec2 position, RaycastResult& hit) {
    EventSystem* events = EventSystem::current();
    if (!events) return true;
    events->ProcessInput();
    for (const RaycastResult& r : events->RaycastAll(position)) {
        const Canvas* canvas = r.canvas.Get();
        // A press on the display's panels and buttons belongs to them, not to the map.
        if (!canvas || canvas->renderMode != Canvas::RenderMode::WorldSpace) return false;
        if (!hit.IsValid()) hit = r;
    }
    return true;
}

// Follows one pointer from press to release. A pointer with no entry is ignored until it goes down
// on the map, so a finger first put on a panel does not pan after sliding off it.
void DragObject::PointerFrame(int pointerId, Vec2 position, bool pressed, bool released, bool isTouch) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) {
        // A press and release within one frame is dropped whole, so no entry is left waiting for a
        // release that has already passed.
        if (!pressed || released) return;
        RaycastResult onMap;
        if (!MapTakesPress(position, onMap)) return;
        it = pointers_.emplace(pointerId, MapPointer{position, position, false}).first;
        PointerEventData data;
        data.pointerId = pointerId;
        data.isTouch = isTouch;
        data.position = data.pressPosition = position;
        data.pointerPressRaycast = data.pointerCurrentRaycast = onMap;
        OnPointerDown(data);
        return;
    }
    MapPointer& pointer = it->second;
    PointerEventData data;
    data.pointerId = pointerId;
    data.isTouch = isTouch;
    data.position = position;
    data.pressPosition = pointer.pressPosition;
    data.delta = position - pointer.lastPosition;
    if (data.delta.SqrLength() > 0) {
        if (!pointer.dragging) {
            EventSystem* events = EventSystem::current();
            float threshold = static_cast<float>(events ? events->pixelDragThreshold : 10);
            // Squares are compared to spare a root: with a threshold of 10, a move of 6 by 8
            // pixels gives 100 and starts the drag. The flag then holds until the release, even if
            // the pointer returns to its start.
            pointer.dragging = (position - pointer.pressPosition).SqrLength() >= threshold * threshold;
        }
        if (pointer.dragging) {
            data.dragging = true;
            OnDrag(data);
        }
    }
    // Moves on even below the threshold, so the pixels covered before a drag starts are not made
    // up when it does.
    pointer.lastPosition = position;
    if (released) {
        // This ends the entry, so neither `it` nor `pointer` may be used afterwards.
        pointers_.erase(it);
        OnPointerUp(data);
    }
}

void DragObject::OnPointerDown(PointerEventData& eventData) {
    if (!isInit || !MapControlsAllowed()) return;
    // A second finger leaves the first in charge of the drag, but still goes on to the map-press
    // check below.
    if (!isPress) {
        isPress = true;
        PointerDragId = eventData.pointerId;
    }
    // A press on the bare map closes the tower panel and deselects; a press on a tower's tap area
    // (the press's raycast hit it) selects that tower instead.
    if (eventData.pointerPressRaycast.IsValid()) return;
    if (ILevelTowers* towers = Managers::levelTowers.Get()) towers->OnMapPress();
}

void DragObject::OnDrag(PointerEventData& eventData) {
    // Checked on every move, so a shop opened in mid-drag stops the pan; the press is kept, and
    // the drag can go on once the shop closes.
    if (!isPress || eventData.pointerId != PointerDragId || !isInit || !MapControlsAllowed()) return;
    float factor = DragFactor(Input::State().screenWidth());
    // Screen pixels run down, the world up.
    Vec2 dragVector{eventData.delta.x * PanFactor * factor, -eventData.delta.y * PanFactor * factor};
    DragCamera(dragVector);
}

void DragObject::OnPointerUp(PointerEventData& eventData) {
    // Another finger's release leaves the drag alone. MapControlsAllowed is not asked here, so a
    // press begun before the shop opened still ends properly.
    if (eventData.pointerId != PointerDragId) return;
    isPress = false;
    isDrag = false;
}

void DragObject::DragCamera(Vec2 dragVector) {
    Camera* camera = CameraMain.Get();
    if (!camera) return;
    // The camera goes against the vector, so the picture moves along it.
    Vec2 wanted = camera->transform().position() - dragVector;
    CameraBounds::View view = CameraBounds::Limit(wanted, camera->orthographicSize, camera->aspect(), MapSize);
    // Limit may have lowered the size, and the position it returns fits only that size, so both
    // are written back.
    camera->orthographicSize = view.size;
    if (view.position != camera->transform().position()) camera->transform().SetPosition(view.position);
}

void DragObject::MovementCamera() {
    Camera* camera = CameraMain.Get();
    if (!camera) return;
    const bool shift = Input::GetKey(KeyCode::LeftShift);
    const bool up = Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow);
    const bool down = Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow);
    const bool left = Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow);
    const bool right = Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow);
    // Shift alone passes this check; the position is then merely put through Limit again.
    if (!shift && !up && !down && !left && !right) return;
    const float step = shift ? KeyStepFast : KeyStep;
    Vec2 wanted = camera->transform().position();
    // Each direction adds its own step, so opposite keys cancel out and two neighbouring ones move
    // the camera diagonally.
    if (up) wanted.y += step;
    if (down) wanted.y -= step;
    if (left) wanted.x -= step;
    if (right) wanted.x += step;
    CameraBounds::View view = CameraBounds::Limit(wanted, camera->orthographicSize, camera->aspect(), MapSize);
    camera->orthographicSize = view.size;
    if (view.position != camera->transform().position()) camera->transform().SetPosition(view.position);
}

void DragObject::DumpState(nlohmann::json& fields) const {
    fields["isInit"] = isInit;
    fields["isPress"] = isPress;
    fields["PointerDragId"] = PointerDragId;
    fields["isDrag"] = isDrag;
}
