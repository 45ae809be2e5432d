#pragma once
// A world with a screen canvas of 1280 x 720 pixels (one canvas unit per pixel) and an event
// system, and small helpers to build controls in code.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

class UiWorld {
public:
    UiWorld() : scope(world) {
        input.SetScreenSize(1280, 720);
        Input::SetState(&input);
        GameObject* c = world.CreateObject("Canvas");
        canvas = c->AddComponent<Canvas>();
        GameObject* e = world.CreateObject("EventSystem");
        events = e->AddComponent<EventSystem>();
    }
    ~UiWorld() { Input::SetState(nullptr); }

    // A rectangle under a parent (the canvas when none): anchors at one point, a size and the
    // position of its pivot from that point.
    RectTransform* Rect(const std::string& name, Vec2 position, Vec2 size, Transform* parent = nullptr,
                        Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
        GameObject* o = world.CreateObject(name, parent ? parent : &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        rt->Apply();
        return rt;
    }
    // An image on a new rectangle.
    UiImage* Image(const std::string& name, Vec2 position, Vec2 size, Transform* parent = nullptr) {
        return Rect(name, position, size, parent)->gameObject()->AddComponent<UiImage>();
    }

    // A screen point (pixels from the top-left, y down) of a canvas point (pixels from the centre, y up).
    static Vec2 Screen(Vec2 canvasPoint) { return {640 + canvasPoint.x, 360 - canvasPoint.y}; }

    void Down(Vec2 screen, int id = -1) { events->ProcessPointer(Sample(id, screen, true, false)); }
    void Move(Vec2 screen, int id = -1) { events->ProcessPointer(Sample(id, screen, false, false)); }
    void Up(Vec2 screen, int id = -1) { events->ProcessPointer(Sample(id, screen, false, true)); }
    // A press and a release at one point.
    void Click(Vec2 screen, int id = -1) {
        Down(screen, id);
        Up(screen, id);
    }

    static PointerSample Sample(int id, Vec2 screen, bool pressed, bool released) {
        PointerSample s;
        s.pointerId = id;
        s.position = screen;
        s.pressed = pressed;
        s.released = released;
        s.isTouch = id >= 0;
        return s;
    }

    InputState input;
    World world;
    WorldScope scope;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

// Writes every user-interface event its object receives into a journal, as "<id>.<event>".
class EventJournal : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
public:
    EventJournal(std::vector<std::string>& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
    void OnPointerEnter(PointerEventData&) override { Write("enter"); }
    void OnPointerExit(PointerEventData&) override { Write("exit"); }
    void OnPointerDown(PointerEventData&) override { Write("down"); }
    void OnPointerUp(PointerEventData&) override { Write("up"); }
    void OnPointerClick(PointerEventData&) override { Write("click"); }
    void OnBeginDrag(PointerEventData&) override { Write("begin-drag"); }
    void OnDrag(PointerEventData&) override { Write("drag"); }
    void OnEndDrag(PointerEventData&) override { Write("end-drag"); }
    void OnDrop(PointerEventData&) override { Write("drop"); }
    void OnSelect(BaseEventData&) override { Write("select"); }
    void OnDeselect(BaseEventData&) override { Write("deselect"); }

private:
    void Write(const char* what) { journal_.push_back(id_ + "." + what); }
    std::vector<std::string>& journal_;
    std::string id_;
};
