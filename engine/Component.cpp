/*
 * Passes a component's requests through its game object to the world and its routine scheduler, so
 * it must be attached before its transform, name or routines are used.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake and during destruction only the flag changes; no callback is due.
    if (!awake_ || destroying_) return;
    World& world = gameObject_->world();
    if (enabled && gameObject_->activeInHierarchy()) world.EnableComponent(*this);
    else if (!enabled && live_) world.DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return gameObject_->world().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    // A handle to a routine that another component owns is ignored.
    if (auto state = handle.State(); state && state->owner == this) gameObject_->world().routines().Stop(state);
}

void Component::StopAllRoutines() {
    gameObject_->world().routines().StopAll(routines_);
}
