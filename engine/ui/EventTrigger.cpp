/*
 * Add gathers the handlers of one event kind in a single entry, and Send invokes the entries whose
 * kind matches the arriving event.
 */
#include "engine/ui/EventTrigger.h"

void EventTrigger::Add(EventTriggerType type, std::function<void(BaseEventData&)> handler) {
    for (Entry& e : triggers)
        if (e.eventID == type) {
            e.callback.AddListener(std::move(handler));
            return;
        }
    triggers.push_back({type, {}});
    triggers.back().callback.AddListener(std::move(handler));
}

void EventTrigger::Send(EventTriggerType type, BaseEventData& data) {
    // The scan goes on after a match, because `triggers` is public and may hold several entries of
    // one kind.
    for (const Entry& e : triggers)
        if (e.eventID == type) e.callback.Invoke(data);
}
