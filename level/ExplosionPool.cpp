#include "level/ExplosionPool.h"

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/scene/ParticleSystem.h"
#include "level/EngineLevel.h"

void ExplosionPool::Start() {
    ps.present = true;
}

void ExplosionPool::Play(UNIT_TYPE _unitType, WEAPON_TYPE _weaponType) {
    unitType = _unitType;
    weaponType = _weaponType;
    ps.present = true;
    ps.Play();
    TimeLeft = EngineDefine::GetMaxTimeExplosion(weaponType);
    age = 0;
    seed = static_cast<int>(Random::NextWord() & 0x7fffffff);
    // A pooled explosion starts its bursts afresh, with new particles.
    for (ParticleSystem* system : {fire, smoke}) {
        if (!system) continue;
        system->Stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
        system->Play();
    }
}

void ExplosionPool::Play(WEAPON_TYPE _weaponType) {
    Play(UNIT_TYPE::WEAPON, _weaponType);
}

void ExplosionPool::Update() {
    if (TimeLeft <= 0) return;
    float df = Time::deltaTime();
    TimeLeft -= df;
    age += df;
    if (TimeLeft > 0) return;
    ps.Stop();
    if (EngineLevel* level = Managers::engineLevel.Get()) level->ExplosionPoolFor(unitType, weaponType).push_back(this);
    gameObject()->SetActive(false);
}
