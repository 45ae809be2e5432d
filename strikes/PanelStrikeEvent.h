#pragma once
#include <functional>
#include <map>

#include "engine/Component.h"
#include "engine/ui/EventHandlers.h"

// The strike panel's pointer relay: forwards the panel's pointer events to five class-wide
// events that any part of the game may subscribe to.
class PanelStrikeEvent : public Component,
                         public IPointerDownHandler,
                         public IPointerExitHandler,
                         public IPointerEnterHandler,
                         public IPointerUpHandler,
                         public IDropHandler {
public:
    using PanelAction = std::function<void(PointerEventData&)>;

    // One class-wide event: subscribers are called in the order they came.
    class Event {
    public:
        // A handle that unsubscribes with Remove.
        int Add(PanelAction action);
        void Remove(int handle);
        bool HasSubscribers() const { return !actions_.empty(); }
        void Invoke(PointerEventData& eventData) const;

    private:
        std::map<int, PanelAction> actions_;
        int next_ = 0;
    };

    static Event OnDropAction, OnDownAction, OnUpAction, OnEnterAction, OnExitAction;

    void OnPointerDown(PointerEventData& eventData) override { OnDownAction.Invoke(eventData); }
    void OnPointerExit(PointerEventData& eventData) override { OnExitAction.Invoke(eventData); }
    void OnPointerEnter(PointerEventData& eventData) override { OnEnterAction.Invoke(eventData); }
    void OnPointerUp(PointerEventData& eventData) override { OnUpAction.Invoke(eventData); }
    void OnDrop(PointerEventData& eventData) override { OnDropAction.Invoke(eventData); }
};
