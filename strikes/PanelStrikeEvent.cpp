/*
 * Keeps each event's subscribers in a map under rising handles, so map order is subscription order
 * and a handle removes exactly one subscriber.
 */
#include "strikes/PanelStrikeEvent.h"

PanelStrikeEvent::Event PanelStrikeEvent::OnDropAction, PanelStrikeEvent::OnDownAction, PanelStrikeEvent::OnUpAction,
    PanelStrikeEvent::OnEnterAction, PanelStrikeEvent::OnExitAction;

int PanelStrikeEvent::Event::Add(PanelAction action) {
    const int handle = next_++;
    actions_.emplace(handle, std::move(action));
    return handle;
}

void PanelStrikeEvent::Event::Remove(int handle) {
    // An unknown handle erases nothing.
    actions_.erase(handle);
}

void PanelStrikeEvent::Event::Invoke(PointerEventData& eventData) const {
    if (actions_.empty()) return;
    // A copy: a subscriber may unsubscribe while it is called.
    const std::map<int, PanelAction> actions = actions_;
    // A subscriber added during this round is first called in the next one.
    for (const auto& [handle, action] : actions)
        if (action) action(eventData);
}
