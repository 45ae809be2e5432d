/*
 * Runs a drifting ball of lightning on two routines started together, one throwing volleys and one
 * wandering, while the fixed step counts down its life. Each volley passes through Search, Choose
 * and Strike, which share TargetsList, DamageTargetsList and the list of shares. Status ties the
 * parts together: when the life runs out the fixed step blasts, leaves the registry and sets
 * Finish, and both routines end themselves once they see that it is no longer Working.
 */
#include "strikes/WLightningFireBall.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/EngineDefine.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/AudioSource.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/EngineTower.h"
#include "towers/LightningRenderer.h"

namespace {


// An arc ends on the enemy's own drawn transform when it has one, else on its root object.
GameObject* DrawnNode(UnitEnemy* enemy) {
    return enemy->UnitEnemyTransform ? &enemy->UnitEnemyTransform->gameObject() : enemy->gameObject();
}

bool Working() {
    return Managers::isGameWork_cached;
}

// A time counted down in fixed steps is used up within this much of 0: the float sum of whole
// steps must not add a step.
constexpr float kStepSlack = 1e-5f;

}  // namespace

// For R = 4 and distances 0 and 2 the weights are 1 and 0.5, their sum 1.5, and the shares 2/3 and
// 1/3. An enemy on the rim beside a closer one gets 0. No distances give an empty list.
std::vector<float> WLightningFireBall::Shares(const std::vector<float>& distances, float R) {
    std::vector<float> shares;
    shares.reserve(distances.size());
    float sum = 0;
    for (float d : distances) {
        const float w = R > 0 ? (R - d) / R : 0;
        shares.push_back(w);
        sum += w;
    }
    if (sum > 0) {
        for (float& w : shares) w /= sum;
    } else {
        // Every chosen enemy stands on the rim: a share by closeness would divide by nothing.
        for (float& w : shares) w = 1.f / static_cast<float>(shares.size());
    }
    return shares;
}

float WLightningFireBall::ValueOr(const char* name, float fallback) const {
    const float* v = Dictionary_CurrentValue.Find(name);
    return v ? *v : fallback;
}

void WLightningFireBall::Awake() {
    Weapon::Awake();
    _status = UnitStatus::Initializing;
    // The callback captures this, so OnDestroy has to remove the listener before the object goes.
    baseRadiusListener_ = EventBus::Current().AddListener<bool>(GameEventDefine::TOWER_BASE_RADIUS,
                                                                [this](bool v) { OnTowerBaseRadius(v); });
}

void WLightningFireBall::Start() {
    // The registry gave it its name; it keeps that one.
    InitUniqueName = false;
    Init();
    // It floats: its shadow lies off it on the ground and moves with it.
    if (GameObject* shadow = ModelObjectShadow.Get())
        shadow->transform().SetLocalPosition((engineLevel ? engineLevel->shadowVector : Vec2{}) * OffsetShadow);
    const int arcs = static_cast<int>(lightningEffects.size());
    // The count is written back to the row's values: 5 targets with 3 arcs become 3.
    if (arcs < static_cast<int>(ValueOr("DamageCountTargets", 0)))
        Dictionary_CurrentValue["DamageCountTargets"] = static_cast<float>(arcs);
    if (arcs == 0) Log::Warning("lightning fireball \"" + _UniqueName + "\" has no arcs: it hits nobody with them");
    const float R = ValueOr("FireRadiusWeapon", 0);
    for (const Ref<LightningRenderer>& ref : lightningEffects)
        if (LightningRenderer* arc = ref.Get()) arc->FireRadius = R;
    // Set before the routines start, because LightningFire gives up when it finds the life at
    // exactly 0.
    LifeTime = ValueOr("LightningLifeTime", 0);
    StartRoutine(LightningFire());
    StartRoutine(WeaponUpdate());
}

void WLightningFireBall::FixedUpdate() {
    // Counted only once started: before its first frame its life is 0 and would end it at once.
    if (!Managers::isGameWork_cached || _status != UnitStatus::Working) return;
    LifeTime -= Time::fixedDeltaTime();
    if (LifeTime > kStepSlack) return;
    // The blast is centred on the present position, since TargetPoint holds the next wander point,
    // which it may not have reached.
    AreaDamageEnemies(VirtualPosition, ValueOr("FireRadiusWeapon", 0), ValueOr("Power", 0));
    LeaveRegistry();
    _status = UnitStatus::Finish;
}

// Runs twice in a full life, once when the time is up and again from OnDestroy, so the manager's
// handler must accept a fireball that has already left.
void WLightningFireBall::LeaveRegistry() {
    if (EngineTower* manager = Managers::engineTower.Get()) manager->TowerRemoveHandler(this);
}

void WLightningFireBall::OnDestroy() {
    EventBus::Current().RemoveListener(GameEventDefine::TOWER_BASE_RADIUS, baseRadiusListener_);
    // A fireball that goes before its life is over (the scene ends) must not stay registered.
    LeaveRegistry();
    Weapon::OnDestroy();
}

void WLightningFireBall::StopLightning() {
    if (AudioSource* sound = sndLightningFire.Get(); sound && sound->isPlaying()) sound->Stop();
    for (const Ref<LightningRenderer>& ref : lightningEffects)
        if (LightningRenderer* arc = ref.Get()) arc->ClearTarget();
}

void WLightningFireBall::Search() {
    TargetsList.clear();
    EngineLevel* level = engineLevel.Get();
    if (!level) return;
    // The order matters: Choose takes the first enemies in range, so air units come before ground
    // units and those before sea units.
    for (const std::vector<Ref<UnitEnemy>>* list : {&level->TargetListAir, &level->TargetListGround, &level->TargetListSea})
        TargetsList.insert(TargetsList.end(), list->begin(), list->end());
}

// Takes the first valid enemies in list order, not the nearest: with a count of 2 and three in
// range, the third is left out even if it is closest. One at exactly R is still chosen, with
// weight 0 unless all stand on the rim.
int WLightningFireBall::Choose(float R) {
    // Never more than it has arcs, and none for a count below 1.
    int n = std::min(static_cast<int>(ValueOr("DamageCountTargets", 0)), static_cast<int>(lightningEffects.size()));
    DamageTargetsList.clear();
    std::vector<float> distances;
    for (const Ref<UnitEnemy>& ref : TargetsList) {
        if (n <= 0) break;
        UnitEnemy* e = ref.Get();
        if (!isValidTarget(e)) continue;
        const float d = Vec2::Distance(e->VirtualPosition, VirtualPosition);
        if (d > R) continue;
        DamageTargetsList.push_back(e);
        distances.push_back(d);
        --n;
    }
    WeightCoefficientOfDamageList = Shares(distances, R);
    return static_cast<int>(DamageTargetsList.size());
}

void WLightningFireBall::Strike() {
    if (DamageTargetsList.empty()) {
        StopLightning();
        return;
    }
    volleys += 1;
    if (AudioSource* sound = sndLightningFire.Get(); sound && !sound->isPlaying()) sound->Play();
    const float power = ValueOr("LightningPower", 0);
    // Index j joins arc, enemy and share, so the three lists must keep the same order. The loop
    // runs over all arcs, not just the chosen enemies, so that spare ones are cleared.
    for (size_t j = 0; j < lightningEffects.size(); ++j) {
        LightningRenderer* arc = lightningEffects[j].Get();
        UnitEnemy* e = j < DamageTargetsList.size() ? DamageTargetsList[j].Get() : nullptr;
        if (!e) {
            // An arc of the last volley that has no enemy in this one goes out.
            if (arc) arc->ClearTarget();
            continue;
        }
        e->WeaponEnemyType = WeaponType;
        e->AddDamage(TowerOwner.Get(), power * WeightCoefficientOfDamageList[j], ArmorDestructionForce);
        if (arc) arc->SetTarget(gameObject(), DrawnNode(e));
    }
}

// Throws a volley, waits out the reload and searches again. The radius is read once, but the
// count, power and reload are read afresh for each volley.
Routine WLightningFireBall::LightningFire() {
    const float R = ValueOr("FireRadiusWeapon", 0);
    while (true) {
        if (_status != UnitStatus::Working) {
            StopLightning();
            co_return;
        }
        Search();
        if (TargetsList.empty()) {
            // Nobody on the map: look again next working step, the arcs left as they are.
            do co_await Wait::FixedStep();
            while (!Working());
            continue;
        }
        const int k = Choose(R);
        if (_status != UnitStatus::Working || LifeTime == 0) {
            StopLightning();
            co_return;
        }
        Strike();
        float reload = ValueOr("LightningFireReload", 0);
        while (true) {
            // A used-up reload still waits one more working step before the next search. With
            // steps of 0.02 s and a reload of 0.1 s, five steps bring it to 0 and the sixth leads
            // to the next volley.
            if (_status != UnitStatus::Working || reload <= kStepSlack) {
                do co_await Wait::FixedStep();
                while (!Working());
                break;
            }
            // The chosen come from this search's candidates, which stay until the next search:
            // only their validity can change meanwhile.
            for (int j = 0; j < k && j < static_cast<int>(lightningEffects.size()); ++j)
                if (!isValidTarget(DamageTargetsList[static_cast<size_t>(j)].Get()))
                    if (LightningRenderer* arc = lightningEffects[static_cast<size_t>(j)].Get()) arc->ClearTarget();
            do co_await Wait::FixedStep();
            while (!Working());
            reload -= Time::fixedDeltaTime();
        }
    }
}

Routine WLightningFireBall::WeaponUpdate() {
    const float R = ValueOr("FireRadiusWeapon", 0);
    float delay = ValueOr("LightningDelayMoving", 0);
    // Steps in which the game is not working pass without shortening the delay.
    while (_status == UnitStatus::Working && delay > kStepSlack) {
        co_await Wait::FixedStep();
        if (Working()) delay -= Time::fixedDeltaTime();
    }
    while (true) {
        if (_status != UnitStatus::Working) co_return;
        // Seeding from the position in thousandths makes a leg's draws repeatable: the same
        // position gives the same speed and target.
        if (DataManager::IS_INIT_RANDOM_WEAPON)
            Random::InitState(Mathf::RoundToInt(VirtualPosition.x * 1000) +
                              Mathf::RoundToInt(VirtualPosition.y * 1000));
        const float dispersion = ValueOr("DispersionWeaponVelosity", 0);
        // The absolute value keeps the speed from going negative: a base of 1 with a drawn offset
        // of -3 gives 2.
        WeaponVelosity = std::fabs(ValueOr("WeaponVelosity", 0) + Random::Range(-dispersion, dispersion));
        const float F = R;
        const float dx = Random::Range(-F, F);
        const float dy = Random::Range(-F, F);
        TargetPoint = VirtualPosition + Vec2{dx, dy};
        // For R = 4 a point more than 6 units from the drop point is dropped.
        if (Vec2::Distance(TargetPoint, startPoint) > 1.5f * R) {
            // Too far from the drop point: a leg toward its neighbourhood instead.
            const int m = Random::Range(1, 8);
            const float a = static_cast<float>(m + 1) * 45 * Mathf::Deg2Rad;
            const float rx = Random::Range(-F, F);
            const float ry = Random::Range(-F, F);
            // Cosine and sine each scale an offset of at most R, so the new point lies within R of
            // the drop point and needs no second check against the limit.
            TargetPoint = startPoint + Vec2{std::cos(a) * rx, std::sin(a) * ry};
        }
        // Coming within 1 unit ends the leg. At speed 0 it would not get closer, and the leg would
        // last until the status changes.
        while (_status == UnitStatus::Working && Vec2::Distance(TargetPoint, VirtualPosition) >= 1) {
            co_await Wait::FixedStep();
            if (!Working()) continue;
            DistanceCurrentFrame = Time::fixedDeltaTime() * WeaponVelosity;
            MoveWeapon();
        }
        // This wait is needed even when the new point is already within 1 unit: without it such
        // legs could follow one another without giving control back.
        do co_await Wait::FixedStep();
        while (!Working());
    }
}

void WLightningFireBall::DumpState(nlohmann::json& fields) const {
    Weapon::DumpState(fields);
    fields["WeaponVelosity"] = WeaponVelosity;
    fields["volleys"] = volleys;
    nlohmann::json chosen = nlohmann::json::array();
    // An enemy that no longer exists is skipped, while j still picks the right share for the
    // others.
    for (size_t j = 0; j < DamageTargetsList.size(); ++j)
        if (const UnitEnemy* e = DamageTargetsList[j].Get())
            chosen.push_back({{"name", e->UniqueName()}, {"share", WeightCoefficientOfDamageList[j]}});
    fields["DamageTargetsList"] = chosen;
    int shown = 0;
    for (const Ref<LightningRenderer>& ref : lightningEffects)
        if (const LightningRenderer* arc = ref.Get()) shown += arc->isShown() ? 1 : 0;
    fields["arcsShown"] = shown;
}
