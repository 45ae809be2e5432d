#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"
#include "engine/Routine.h"

class GameObject;
class Transform;

// A piece of behaviour attached to a game object. The world calls it back in the order that
// engine/World.h documents; every callback and routine that throws is logged and ends alone.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    // The name of its object.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    // A disabled component gets no step or frame callbacks; its routines go on.
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;

    // Starts a routine owned by this component: it runs at once up to its first wait and is
    // stopped when the component is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    size_t RoutineCount() const { return routines_.size(); }

    // When created (once, the first time its object is active).
    virtual void Awake() {}
    // Each time it becomes enabled and active.
    virtual void OnEnable() {}
    // Once, before its first fixed step and first frame update.
    virtual void Start() {}
    // Each fixed step (0.02 s of game time).
    virtual void FixedUpdate() {}
    // Each frame.
    virtual void Update() {}
    // Each frame, after every Update and the routines waiting a frame.
    virtual void LateUpdate() {}
    // Each time it stops being enabled and active (also before destruction).
    virtual void OnDisable() {}
    // When destroyed, if it was ever awake.
    virtual void OnDestroy() {}
    // When the application goes to the background (true) or comes back to the front (false).
    virtual void OnApplicationPause(bool pauseStatus) { (void)pauseStatus; }
    // Adds this component's fields to the state dump of its object.
    virtual void DumpState(nlohmann::json& fields) const { (void)fields; }
    // Among thousands of objects a component's memory is seldom in the cache when its turn in a
    // walk comes. The world asks ahead for its first WalkBytes of the walk's callback (what that
    // FixedUpdate, Update or LateUpdate, one of Callbacks, reads of it: those fields come first),
    // and a few components later calls Prefetch, which asks for what those fields point at that
    // the callback reads. Only hints: Prefetch reads nothing but the component's own first
    // WalkBytes and changes nothing; WalkBytes is asked once per callback, when the component
    // is added.
    virtual size_t WalkBytes(uint8_t callback) const {
        (void)callback;
        return 128;
    }
    virtual void Prefetch(uint8_t callback) const { (void)callback; }

    // Which of FixedUpdate, Update and LateUpdate a component class declares: the world walks
    // only the components that have the callback (a class whose own method cannot be seen
    // from here counts as having all three), and asks ahead only those that declare Prefetch.
    enum Callbacks : uint8_t { CallsFixedUpdate = 1, CallsUpdate = 2, CallsLateUpdate = 4, CallsEvery = 7, Prefetches = 8 };
    template <class T>
    static constexpr uint8_t CallbacksOf() {
        uint8_t mask = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
            mask |= CallsFixedUpdate;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
            mask |= CallsUpdate;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
            mask |= CallsLateUpdate;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Prefetch), void (Component::*)(uint8_t) const>; })
            mask |= Prefetches;
        return mask;
    }

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool live_ = false;            // OnEnable called and OnDisable not since
    bool destroying_ = false;
    bool startPending_ = false;
    uint8_t callbacks_ = CallsEvery;
    // Its places in the world's lists: every component, then those of each callback.
    uint32_t slots_[4] = {};
    std::vector<std::shared_ptr<RoutineState>> routines_;
};
