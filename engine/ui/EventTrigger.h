/*
 * Routes each handler-interface call into one function, Send, tagged with the matching enum value,
 * and Send runs the callbacks stored for that kind. ExecuteEvents finds the component by casting
 * it to a handler interface, not by looking at its entries. An enabled trigger with an empty list
 * therefore still counts as the handler and ends the search up the parent chain.
 */
#pragma once
#include <vector>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

// The user-interface events an event trigger can pass on.
enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    Scroll,
    Select,
    Deselect,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
};

// Passes the events of its object to handlers set per event kind. It takes every kind of event,
// so none of them goes on to the objects above it.
class EventTrigger : public UiBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
public:
    // One event kind with its callbacks. The callback takes the base event type for all kinds, so
    // a handler that needs pointer details has to cast to PointerEventData itself.
    struct Entry {
        EventTriggerType eventID;
        UiEvent<BaseEventData&> callback;
    };
    // Searched from front to back on every event, so entries of the same kind run in list order.
    std::vector<Entry> triggers;

    // Adds a handler for one kind of event.
    void Add(EventTriggerType type, std::function<void(BaseEventData&)> handler);

    // A new event kind needs three matching parts: an enum value, the handler interface among the
    // bases, and an override here that forwards to Send.
    void OnPointerEnter(PointerEventData& e) override { Send(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Send(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Send(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Send(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Send(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Send(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Send(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Send(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Send(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Send(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Send(EventTriggerType::Scroll, e); }
    // Select and deselect arrive as plain BaseEventData, so their handlers must not count on
    // pointer data.
    void OnSelect(BaseEventData& e) override { Send(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Send(EventTriggerType::Deselect, e); }

private:
    void Send(EventTriggerType type, BaseEventData& data);
};
