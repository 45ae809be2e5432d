#pragma once
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"

// Sends user-interface events to the components of an object that implement a handler
// interface. A handler that throws is logged with its object's name and ends alone.
class ExecuteEvents {
public:
    // Calls the handler of every enabled component of the target that implements H; true when
    // there was one.
    template <class H, class Data>
    static bool Execute(GameObject* target, Data& data, void (H::*method)(Data&), const char* what) {
        if (!target || !target->activeInHierarchy()) return false;
        std::vector<std::pair<Ref<Component>, H*>> handlers;
        for (const auto& c : target->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (H* h = dynamic_cast<H*>(c.get())) handlers.emplace_back(Ref<Component>(c.get()), h);
        }
        for (auto& [component, handler] : handlers) {
            if (!component) continue;
            try {
                (handler->*method)(data);
            } catch (const std::exception& error) {
                Log::Error(std::string("user-interface event ") + what + " of \"" + target->name() +
                           "\" failed: " + error.what());
            } catch (...) {
                Log::Error(std::string("user-interface event ") + what + " of \"" + target->name() + "\" failed");
            }
        }
        return !handlers.empty();
    }

    // Whether the object has an enabled component that implements H.
    template <class H>
    static bool CanHandle(const GameObject* object) {
        if (!object || !object->activeInHierarchy()) return false;
        for (const auto& c : object->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
        return false;
    }

    // The first object from root up the parent chain that can handle H, or null.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* o = root; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
            if (CanHandle<H>(o)) return o;
        return nullptr;
    }

    // Sends the event to the first object up the chain that handles it; returns that object.
    template <class H, class Data>
    static GameObject* ExecuteHierarchy(GameObject* root, Data& data, void (H::*method)(Data&), const char* what) {
        GameObject* handler = GetEventHandler<H>(root);
        if (handler) Execute<H>(handler, data, method, what);
        return handler;
    }
};
