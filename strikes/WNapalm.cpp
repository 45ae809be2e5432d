/*
 * Burns an area in two stages: one flame blast on landing, then repeated ticks that hurt and
 * reignite ground and sea enemies near the target point. The routine started by Start keeps the
 * time and sets Finish when the fire is spent. Update then turns Finish into Remove and lets the
 * flames fade.
 */
#include "strikes/WNapalm.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/scene/ParticleSystem.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"

void WNapalm::Start() {
    Init();
    StartRoutine(WeaponUpdate());
}

// The tick's damage falls with distance: with a radius of 4, a burning power of 20 and an enemy 1
// unit away it is 0.75 * 20 = 15. The burning left on the enemy gets the full 20, and fire ends
// any freeze.
void WNapalm::AddNapalmDamage(UnitEnemy* e) {
    const float d = Vec2::Distance(TargetPoint, e->VirtualPosition);
    const float radius = Value("FireRadiusWeapon");
    const float burning = Value("BurningPower");
    const float* armor = Dictionary_CurrentValue.Find("ArmorDestructionForce");
    e->AddDamage(TowerOwner.Get(), std::fabs(1 - d / radius) * burning, armor ? *armor : 0);
    if (e->FrozenTime > 0) {
        e->FrozenTime = 0;
        e->FrozenVelosityCoeff = 1;
    }
    e->BurningLifeTime = Value("BurningLifeTime");
    e->WeaponEnemyType = WEAPON_TYPE::FLAME;
    e->BurningPower = burning;
}

void WNapalm::Tick(float radius) {
    ticks += 1;
    EngineLevel* level = engineLevel.Get();
    if (!level) return;
    for (const std::vector<Ref<UnitEnemy>>* list : {&level->TargetListGround, &level->TargetListSea}) {
        const size_t count = list->size();
        // Enemies added during the pass wait for the next tick, and the second bound keeps the
        // index valid should the list shrink.
        for (size_t i = 0; i < count && i < list->size(); ++i) {
            UnitEnemy* e = (*list)[i].Get();
            if (!e || e->status() == UnitStatus::Remove || !isValidTarget(e)) continue;
            if (Vec2::Distance(TargetPoint, e->VirtualPosition) <= radius) AddNapalmDamage(e);
        }
    }
}

Routine WNapalm::WeaponUpdate() {
    const float* power = Dictionary_CurrentValue.Find("Power");
    const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
    if (power && radius)
        AreaFlameDamageEnemies(TargetPoint, *radius, *power, Value("BurningPower"), Value("BurningLifeTime"));
    float L = Value("BurningLifeTime");
    const float R = radius ? *radius : 0;
    const float interval = Value("TimeIntervalBurningDamage");
    if (!(interval > 0)) {
        // Such a fire would burn for ever: it burns once and goes out.
        Log::Error("napalm \"" + _UniqueName + "\": \"TimeIntervalBurningDamage\" is not above 0; it burns once");
        if (L > 0) Tick(R);
        L = 0;
    }
    // The first tick comes at once. A life of 2.5 with an interval of 1 ticks at 0, 1 and 2
    // seconds, and the fire finishes at 3.
    while (L > 0) {
        Tick(R);
        float T = interval;
        while (true) {
            co_await Wait::FixedStep();
            if (!Managers::isGameWork_cached) continue;
            T -= Time::fixedDeltaTime();
            // A whole number of steps per interval: the float sum of the steps must not add one.
            if (T <= 1e-5f) break;
        }
        L -= interval;
    }
    _status = UnitStatus::Finish;
}

void WNapalm::Update() {
    if (_status != UnitStatus::Finish) return;
    // Leaving Finish at once makes this run a single time.
    _status = UnitStatus::Remove;
    if (GameObject* fire = NapalmObject.Get())
        if (ParticleSystem* p = fire->GetComponent<ParticleSystem>()) p->Stop();
    GameObject::Destroy(gameObject(), FadeSeconds);
}

void WNapalm::DumpState(nlohmann::json& fields) const {
    Weapon::DumpState(fields);
    fields["ticks"] = ticks;
}
