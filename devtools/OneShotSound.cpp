/*
 * Start begins a routine that waits lifeTime real seconds, then destroys the object; set lifeTime
 * before Start runs.
 */
#include "devtools/OneShotSound.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"

void OneShotSound::Start() {
    StartRoutine(Expire());
}

Routine OneShotSound::Expire() {
    co_await Wait::RealSeconds(lifeTime);
    GameObject::Destroy(gameObject());
}

void OneShotSound::DumpState(nlohmann::json& fields) const {
    fields["lifeTime"] = lifeTime;
}
