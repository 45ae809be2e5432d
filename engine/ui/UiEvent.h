#pragma once
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

// A list of handlers a control calls (a click, a changed value). Handlers run in the order they
// were added; one that throws is logged and the others still run.
template <class... Args>
class UiEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Adds a handler; the number returned removes it again.
    int AddListener(Handler handler) {
        int id = ++lastId_;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }
    void RemoveListener(int id) { std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; }); }
    void RemoveAllListeners() { handlers_.clear(); }
    int ListenerCount() const { return static_cast<int>(handlers_.size()); }

    void Invoke(Args... args) const {
        // A handler may add or remove handlers: call the ones there were at the start.
        std::vector<Entry> current = handlers_;
        for (const Entry& e : current) {
            if (!e.handler) continue;
            try {
                e.handler(args...);
            } catch (const std::exception& error) {
                Log::Error(std::string("user-interface handler failed: ") + error.what());
            } catch (...) {
                Log::Error("user-interface handler failed");
            }
        }
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};
