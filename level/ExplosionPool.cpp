#include "level/ExplosionPool.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/ParticleSystem.h"
#include "level/EngineLevel.h"

namespace {

// The particle system and every one below its object, as a whole effect plays.
void ForEachSystem(ParticleSystem& root, const std::function<void(ParticleSystem&)>& action) {
    action(root);
    std::function<void(Transform&)> walk = [&](Transform& node) {
        for (Transform* child : node.children()) {
            if (auto* system = child->gameObject().GetComponent<ParticleSystem>()) action(*system);
            walk(*child);
        }
    };
    walk(root.transform());
}

}  // namespace

void ExplosionPool::Start() {
    if (!ps) ps = GetComponent<ParticleSystem>();
}

void ExplosionPool::Play(UNIT_TYPE _unitType, WEAPON_TYPE _weaponType) {
    unitType = _unitType;
    weaponType = _weaponType;
    // Played from the pool before its first frame, it has not looked for its particles yet.
    if (!ps) ps = GetComponent<ParticleSystem>();
    if (ps) {
        // A pooled explosion starts its bursts afresh, with new particles.
        ForEachSystem(*ps, [](ParticleSystem& system) {
            system.Stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
            system.Play();
        });
    }
    TimeLeft = EngineDefine::GetMaxTimeExplosion(weaponType);
}

void ExplosionPool::Play(WEAPON_TYPE _weaponType) {
    Play(UNIT_TYPE::WEAPON, _weaponType);
}

void ExplosionPool::Update() {
    if (TimeLeft <= 0) return;
    TimeLeft -= Time::deltaTime();
    if (TimeLeft > 0) return;
    if (EngineLevel* level = Managers::engineLevel.Get()) level->ExplosionPoolFor(unitType, weaponType).push_back(this);
    gameObject()->SetActive(false);
}

void ExplosionPool::DumpState(nlohmann::json& fields) const {
    fields["TimeLeft"] = TimeLeft;
}
