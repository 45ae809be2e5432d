/*
 * Turns mouse and touch state into events on interface objects. Once a frame the canvases are laid
 * out, and each finger or active mouse button becomes a sample. A sample updates the data kept for
 * its pointer, finds the topmost graphic under it, and runs through press, then release or hover
 * and drag, then scroll. The raycast reads the element lists of the last layout, so a refresh has
 * to come first. Handlers run in the middle of these steps and may destroy objects, which is why
 * targets are held as references and read again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"

namespace {

// The enabled event systems of every world, the last enabled at the back.
std::vector<EventSystem*>& Registry() {
    // Built on first use, so it is ready whatever order other static objects are set up in.
    static std::vector<EventSystem*> systems;
    return systems;
}

GameObject* ParentObject(GameObject* o) {
    Transform* p = o ? o->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

// The nearest object that is an ancestor of both, counting the objects themselves: for a button
// and its own label it is the button. Null when either is null or they share no ancestor.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (GameObject* x = a; x; x = ParentObject(x))
        for (GameObject* y = b; y; y = ParentObject(y))
            if (x == y) return x;
    return nullptr;
}

// Whether every raycast filter from the object up to its canvas lets the point through.
bool PassesFilters(GameObject* object, Vec2 screen) {
    for (GameObject* o = object; o; o = ParentObject(o)) {
        bool isCanvas = false;
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get())) {
                try {
                    if (!filter->IsRaycastLocationValid(screen)) return false;
                } catch (const std::exception& error) {
                    Log::Error("raycast filter of \"" + o->name() + "\" failed: " + error.what());
                    // A filter that throws counts as a refusal, so the pointer goes on to what
                    // lies underneath.
                    return false;
                }
            }
            if (dynamic_cast<Canvas*>(c.get())) isCanvas = true;
        }
        // Tested after all components of the object, so filters beside the canvas count in
        // whatever order they were added. A nested canvas does not end the walk; filters above it
        // still have their say.
        if (isCanvas) {
            auto* canvas = o->GetComponent<Canvas>();
            if (canvas && canvas->isRootCanvas()) break;
        }
    }
    return true;
}

}  // namespace

GameObject* BaseEventData::selectedObject() const {
    return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

EventSystem::EventSystem() = default;

EventSystem::~EventSystem() { std::erase(Registry(), this); }

EventSystem* EventSystem::current() {
    if (!World::HasCurrent()) return nullptr;
    return ForWorld(World::Current());
}

// Searches from the back, so the system enabled last wins when a world has several.
EventSystem* EventSystem::ForWorld(const World& world) {
    auto& list = Registry();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (&(*it)->gameObject()->world() == &world && (*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& list = Registry();
    // Removing first keeps a single entry per system and moves it to the back, where ForWorld
    // looks first.
    std::erase(list, this);
    list.push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Registry(), this);
    // Pointers in progress end with their exits; a later enable starts afresh.
    for (auto& [id, data] : pointers_) {
        (void)id;
        HandlePointerExitAndEnter(data, nullptr);
    }
    pointers_.clear();
}

void EventSystem::Update() { ProcessInput(); }

void EventSystem::RefreshLayout() {
    for (Canvas* c : Canvas::ActiveCanvases(gameObject()->world())) c->UpdateLayout();
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::Pointer(int id, bool& created) {
    auto it = pointers_.find(id);
    created = it == pointers_.end();
    if (created) {
        it = pointers_.emplace(id, PointerEventData{}).first;
        it->second.pointerId = id;
        it->second.eventSystem = this;
    }
    return it->second;
}

// Lays out anew before looking, because the element lists hold plain pointers that may be stale by
// now.
RaycastResult EventSystem::Raycast(Vec2 screenPoint) {
    RefreshLayout();
    return RaycastOne(screenPoint, nullptr);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
    RefreshLayout();
    std::vector<RaycastResult> all;
    RaycastOne(screenPoint, &all);
    return all;
}

// Goes through canvases and elements backwards, since what is drawn last lies on top. With no list
// it stops at the first hit; with one it collects every hit, numbered from 0 at the top across all
// canvases, and returns the first.
RaycastResult EventSystem::RaycastOne(Vec2 screen, std::vector<RaycastResult>* all) {
    std::vector<Canvas*> canvases = Canvas::ActiveCanvases(gameObject()->world());
    int index = 0;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        Vec2 world;
        if (!canvas->ScreenToWorld(screen, world)) continue;
        const auto& elements = canvas->elements();
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            if (!e->raycastable || !e->ContainsWorld(world)) continue;
            Graphic* g = e->graphic;
            // The element describes the last layout pass; a handler called since then may have
            // switched the graphic off.
            if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
            if (!PassesFilters(g->gameObject(), screen)) continue;
            RaycastResult hit;
            hit.gameObject = g->gameObject();
            hit.graphic = g;
            hit.canvas = canvas;
            hit.worldPosition = world;
            hit.screenPosition = screen;
            hit.index = index++;
            if (!all) return hit;
            all->push_back(hit);
        }
    }
    return all && !all->empty() ? all->front() : RaycastResult{};
}

// Id -1 is the pointer of the first mouse button. An id without kept data gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
    // Ask where the pointer is now rather than how it hovers: the mouse may be acting as a finger.
    if (pointerId == -1) return Raycast(lastMousePosition_).IsValid();
    const PointerEventData* data = GetPointer(pointerId);
    if (!data) return false;
    return Raycast(data->position).IsValid();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    BaseEventData data;
    data.eventSystem = this;
    SetSelectedGameObject(object, data);
}

void EventSystem::SetSelectedGameObject(GameObject* object, BaseEventData& data) {
    // Blocks changes from inside the two handlers below, which would otherwise nest and leave the
    // outer call storing a stale choice.
    if (selecting_) {
        Log::Error("a select or deselect handler tried to change the selection; ignored");
        return;
    }
    if (selected_.Get() == object) return;
    selecting_ = true;
    if (GameObject* old = selected_.Get()) ExecuteEvents::Execute(old, data, &IDeselectHandler::OnDeselect, "OnDeselect");
    // Stored between the two events: OnDeselect still sees the old object as selected, OnSelect
    // already sees the new one.
    selected_ = object;
    if (object) ExecuteEvents::Execute(object, data, &ISelectHandler::OnSelect, "OnSelect");
    selecting_ = false;
}

// Clears the selection unless the press falls within the selected object. Pressing a label inside
// a selected control finds that control as the handler and keeps it. A new selection is not made
// here.
void EventSystem::DeselectIfSelectionChanged(GameObject* current, BaseEventData& data) {
    GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
    if (handler != selected_.Get()) SetSelectedGameObject(nullptr, data);
}

// Sends exits from the old object upwards and enters from the new one upwards, both stopping below
// their common ancestor. Moving from button A to button B in one panel exits A and enters B, while
// the panel hears nothing. A null target exits everything hovered.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    GameObject* oldEnter = data.pointerEnter.Get();
    if (!newEnter || !oldEnter) {
        std::vector<Ref<GameObject>> hovered;
        // Takes the list out first, so the loop is not disturbed if a handler changes the
        // pointer's hovered objects. This also covers an old target that was destroyed: its
        // surviving parents still get their exits.
        hovered.swap(data.hovered);
        for (auto& h : hovered)
            if (GameObject* o = h.Get()) ExecuteEvents::Execute(o, data, &IPointerExitHandler::OnPointerExit, "OnPointerExit");
        if (!newEnter) {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (oldEnter == newEnter) return;
    // Null when there was no old target, so the whole chain of the new one is entered.
    GameObject* root = CommonRoot(oldEnter, newEnter);
    for (GameObject* o = oldEnter; o && o != root; o = ParentObject(o)) {
        ExecuteEvents::Execute(o, data, &IPointerExitHandler::OnPointerExit, "OnPointerExit");
        // Drops references to destroyed objects along with the one that was just left.
        std::erase_if(data.hovered, [o](const Ref<GameObject>& h) { return h.Get() == o || !h; });
    }
    data.pointerEnter = newEnter;
    for (GameObject* o = newEnter; o && o != root; o = ParentObject(o)) {
        ExecuteEvents::Execute(o, data, &IPointerEnterHandler::OnPointerEnter, "OnPointerEnter");
        data.hovered.emplace_back(o);
    }
}

void EventSystem::Press(PointerEventData& data, GameObject* current) {
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Comes before OnPointerDown, so a control that selects itself in that handler is not
    // deselected again by the same press.
    DeselectIfSelectionChanged(current, data);
    // A finger does not hover before it lands, so its enter events are sent with the press.
    if (data.isTouch && data.pointerEnter.Get() != current) HandlePointerExitAndEnter(data, current);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy(current, data, &IPointerDownHandler::OnPointerDown, "OnPointerDown");
    // Without a down handler, the nearest click handler becomes the press target, so that Release
    // can match it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    double now = gameObject()->world().time().unscaledTime;
    // Presses on one target at 1.0, 1.2 and 1.6 seconds count 1, 2, 1: the gap of 0.2 is under
    // 0.3, the gap of 0.4 is not. Unscaled time keeps this independent of the game's speed.
    if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < 0.3) ++data.clickCount;
    else data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = current;
    // Looked up apart from the press target, so a button inside a scrolling area can be pressed
    // while the area stands ready to be dragged.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    if (GameObject* drag = data.pointerDrag.Get())
        ExecuteEvents::Execute(drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag,
                               "OnInitializePotentialDrag");
}

void EventSystem::Release(PointerEventData& data, GameObject* current) {
    if (GameObject* press = data.pointerPress.Get())
        ExecuteEvents::Execute(press, data, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
    GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // Read again, since OnPointerUp may have destroyed the object.
    GameObject* press = data.pointerPress.Get();
    // A click needs the release to resolve to the same object as the press. Otherwise a running
    // drag is offered as a drop to what lies under the pointer.
    if (press && press == upHandler && data.eligibleForClick) {
        ExecuteEvents::Execute(press, data, &IPointerClickHandler::OnPointerClick, "OnPointerClick");
    } else if (data.pointerDrag && data.dragging) {
        ExecuteEvents::ExecuteHierarchy(current, data, &IDropHandler::OnDrop, "OnDrop");
    }
    data.eligibleForClick = false;
    // Kept for the click count of the next press; a press that hit nothing leaves the earlier one
    // in place.
    if (press) data.lastPress = press;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    // Comes after OnDrop, so the drop target acts while the drag is still marked as running. A
    // drag that did not pass the threshold gets no end event.
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging)
        ExecuteEvents::Execute(drag, data, &IEndDragHandler::OnEndDrag, "OnEndDrag");
    data.dragging = false;
    data.pointerDrag.Reset();
    // A lifted finger hovers over nothing, while the mouse stays and takes up whatever is under it
    // now.
    if (data.isTouch) HandlePointerExitAndEnter(data, nullptr);
    else if (current != data.pointerEnter.Get()) HandlePointerExitAndEnter(data, current);
}

void EventSystem::Move(PointerEventData& data, GameObject* current) { HandlePointerExitAndEnter(data, current); }

void EventSystem::Drag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        float threshold = float(pixelDragThreshold);
        // Compares squares to spare a root: with a threshold of 10, a move of 6 and 8 pixels gives
        // 100 against 100 and starts the drag.
        if (!data.useDragThreshold || (data.pressPosition - data.position).SqrLength() >= threshold * threshold) {
            ExecuteEvents::Execute(drag, data, &IBeginDragHandler::OnBeginDrag, "OnBeginDrag");
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // When the drag belongs to another object, the press target gets its up event now and loses
    // the click. Scrolling a list by one of its buttons therefore does not click that button.
    if (GameObject* press = data.pointerPress.Get(); press != data.pointerDrag.Get()) {
        if (press) ExecuteEvents::Execute(press, data, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    // Read again, as the handlers above may have destroyed the object. The sample that begins a
    // drag also sends its first OnDrag.
    if (GameObject* d = data.pointerDrag.Get()) ExecuteEvents::Execute(d, data, &IDragHandler::OnDrag, "OnDrag");
}

// Expects the layout to be fresh; both callers refresh it beforehand.
void EventSystem::ProcessSample(const PointerSample& s) {
    bool created = false;
    PointerEventData& data = Pointer(s.pointerId, created);
    data.eventSystem = this;
    // A new pointer has no earlier position, so its first delta is zero rather than a jump from
    // the origin.
    data.delta = created ? Vec2{} : s.position - data.position;
    data.position = s.position;
    data.button = s.button;
    data.isTouch = s.isTouch;
    data.scrollDelta = s.scrollDelta;
    if (s.pointerId == -1 && !s.isTouch) lastMousePosition_ = s.position;

    data.pointerCurrentRaycast = RaycastOne(s.position, nullptr);
    GameObject* current = data.pointerCurrentRaycast.gameObject.Get();

    // Press runs before release, so a tap that starts and ends within one sample still gets both.
    if (s.pressed) Press(data, current);
    if (s.released) {
        Release(data, current);
    } else {
        // Other held buttons share the mouse's position, so moving them here would repeat the left
        // pointer's enters and exits.
        if (data.isTouch || s.button == PointerButton::Left) Move(data, current);
        Drag(data);
    }
    if (data.IsScrolling()) ExecuteEvents::ExecuteHierarchy(current, data, &IScrollHandler::OnScroll, "OnScroll");
    // Must stay last, because erasing the entry ends the life of the data used above.
    if (s.released && data.isTouch) pointers_.erase(s.pointerId);
}

void EventSystem::ProcessPointer(const PointerSample& sample) {
    RefreshLayout();
    ProcessSample(sample);
}

void EventSystem::ProcessInput() {
    int64_t frame = gameObject()->world().time().frameCount;
    // Update and outside callers may both ask for input in one frame; the second call does
    // nothing, so no press is handled twice.
    if (inputFrame_ == frame || !isActiveAndEnabled()) return;
    inputFrame_ = frame;
    RefreshLayout();

    const InputState& input = Input::State();
    lastMousePosition_ = input.mousePosition();
    std::set<int> seen;
    int touches = input.touchCount();
    if (touches > 0) {
        // While fingers (or the mouse acting as one) are down, the mouse does not hover.
        if (auto it = pointers_.find(-1); it != pointers_.end() && !it->second.pointerPress && !it->second.pointerDrag)
            HandlePointerExitAndEnter(it->second, nullptr);
        for (int i = 0; i < touches; ++i) {
            Touch t = input.GetTouch(i);
            // Negative ids belong to the mouse buttons.
            if (t.fingerId < 0) continue;
            PointerSample s;
            s.pointerId = t.fingerId;
            s.position = t.position;
            s.isTouch = true;
            s.pressed = t.phase == TouchPhase::Began;
            s.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            // A finger the system never saw go down (it was busy elsewhere) starts now.
            if (!pointers_.count(t.fingerId) && !s.released) s.pressed = true;
            // A finger that is first seen as it ends has no press to finish, so it sends nothing.
            if (!pointers_.count(t.fingerId) && s.released) continue;
            seen.insert(t.fingerId);
            ProcessSample(s);
        }
    } else {
        Vec2 mouse = input.mousePosition();
        for (int b = 0; b < 3; ++b) {
            PointerSample s;
            // Buttons 0, 1 and 2 become pointers -1, -2 and -3, clear of the finger ids.
            s.pointerId = -1 - b;
            s.position = mouse;
            s.button = static_cast<PointerButton>(b);
            s.pressed = input.GetMouseButtonDown(b);
            s.released = input.GetMouseButtonUp(b);
            if (b == 0) s.scrollDelta = input.mouseScrollDelta();
            bool active = s.pressed || s.released || input.GetMouseButton(b) || pointers_.count(s.pointerId);
            // The first button is sampled every frame without touches so that hovering follows the
            // mouse; the others join in while they are in use.
            if (b > 0 && !active) continue;
            seen.insert(s.pointerId);
            ProcessSample(s);
            // Without this the kept entry would count as active and be sampled every frame.
            if (b > 0 && s.released) pointers_.erase(s.pointerId);
        }
    }
    // Fingers that vanished without an end (the input was reset) end now where they were.
    std::vector<int> lost;
    for (auto& [id, data] : pointers_)
        if (data.isTouch && !seen.count(id)) lost.push_back(id);
    // Collected beforehand, because ProcessSample erases released fingers from the map that the
    // search walks through.
    for (int id : lost) {
        PointerSample s;
        s.pointerId = id;
        s.position = pointers_[id].position;
        s.isTouch = true;
        s.released = true;
        ProcessSample(s);
    }
}
