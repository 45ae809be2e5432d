#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

// The one argument an event carries.
using EventArg = std::variant<bool, int>;

// Named events with one typed argument. Broadcasting an event nobody listens to is logged as
// an error and otherwise ignored.
class EventBus {
public:
    using ListenerId = int;

    // Listens to an event whose argument is T (bool or int); returns an id for removal.
    template <class T>
    ListenerId AddListener(std::string_view event, std::function<void(T)> listener) {
        return Add(event, [l = std::move(listener), name = std::string(event)](const EventArg& arg) {
            if (const T* value = std::get_if<T>(&arg)) l(*value);
            else WrongType(name);
        });
    }
    void RemoveListener(std::string_view event, ListenerId id);
    // Removes every listener of every event.
    void Clear() { listeners_.clear(); }
    int ListenerCount(std::string_view event) const;

    void Broadcast(std::string_view event, EventArg arg);

    // The current world's bus.
    static EventBus& Current();

private:
    static void WrongType(const std::string& event);
    ListenerId Add(std::string_view event, std::function<void(const EventArg&)> listener);

    struct Listener {
        ListenerId id;
        std::function<void(const EventArg&)> call;
    };
    std::unordered_map<std::string, std::vector<Listener>> listeners_;
    ListenerId nextId_ = 1;
};
