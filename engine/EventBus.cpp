/*
 * Keeps lists of callbacks under event names and calls them in the order they were added. Typed
 * listeners come in through the AddListener template, which wraps each one in a check of the
 * argument's type before Add stores it. Broadcast runs these wrappers, and a mismatch ends in
 * WrongType instead of reaching the listener.
 */
#include "engine/EventBus.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"

EventBus::ListenerId EventBus::Add(std::string_view event, std::function<void(const EventArg&)> listener) {
    ListenerId id = nextId_++;
    listeners_[std::string(event)].push_back({id, std::move(listener)});
    return id;
}

void EventBus::RemoveListener(std::string_view event, ListenerId id) {
    auto it = listeners_.find(std::string(event));
    if (it == listeners_.end()) return;
    std::erase_if(it->second, [id](const Listener& l) { return l.id == id; });
    // An emptied list goes together with its key, so names nobody listens to any more do not pile
    // up in the map.
    if (it->second.empty()) listeners_.erase(it);
}

int EventBus::ListenerCount(std::string_view event) const {
    auto it = listeners_.find(std::string(event));
    return it == listeners_.end() ? 0 : static_cast<int>(it->second.size());
}

void EventBus::Broadcast(std::string_view event, EventArg arg) {
    auto it = listeners_.find(std::string(event));
    if (it == listeners_.end() || it->second.empty()) {
        Log::Error("event \"" + std::string(event) + "\" broadcast with no listener");
        return;
    }
    // A listener may add or remove listeners: call a copy, skipping those removed meanwhile.
    std::vector<Listener> snapshot = it->second;
    std::string name(event);
    for (const Listener& l : snapshot) {
        // Looked up afresh for each listener, since the call before may have erased the entry and
        // left an older iterator dangling.
        auto current = listeners_.find(name);
        if (current == listeners_.end()) break;
        bool stillThere = std::any_of(current->second.begin(), current->second.end(),
                                      [&](const Listener& x) { return x.id == l.id; });
        if (!stillThere) continue;
        // A listener that throws a std::exception is logged, and the ones after it still run.
        try {
            l.call(arg);
        } catch (const std::exception& error) {
            Log::Error("listener of event \"" + name + "\" failed: " + error.what());
        }
    }
}

void EventBus::WrongType(const std::string& event) {
    Log::Error("event \"" + event + "\" broadcast with an argument of the wrong type");
}

EventBus& EventBus::Current() {
    return World::Current().events();
}
