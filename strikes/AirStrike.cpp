// The air strike: its aiming radius, its charge law, the plane's flight and the drop pattern.
#include "strikes/AirStrike.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/ParticleSystem.h"
#include "level/EngineLevel.h"
#include "towers/Weapon.h"

// Places the drawn model directly on the start point, because Update only moves it at flight speed
// and would otherwise show it gliding in from wherever it stood. The shadow is only switched on
// here; Update positions it from the model.
void AirStrike::BeginRun(Vec2 start, Vec2 end) {
    VirtualPosition = start;
    VirtualAngle = Weapon::HeadingTo(start, end);
    if (GameObject* model = Model.Get()) {
        model->transform().SetPosition(start);
        model->transform().SetAngle(VirtualAngle);
        model->SetActive(true);
    }
    if (GameObject* shadow = ModelShadow.Get()) shadow->SetActive(true);
}

void AirStrike::Start() {
    if (GameObject* model = Model.Get()) model->SetActive(false);
    if (GameObject* shadow = ModelShadow.Get()) shadow->SetActive(false);
    // Without a level the map size keeps its default of 64 by 64 and the shadow has no offset.
    if (EngineLevel* level = Managers::engineLevel.Get()) {
        MapSize = level->GetMapSize();
        shadowVector = level->shadowVector;
    }
    offsetMissleVector = {};
    InitRadar();
    InitCurrentValue();
    // With isMoving false, RoutineLaunching skips the approach and the departure and releases
    // everything from the start point.
    if (Current("Velosity") == 0) isMoving = false;
    if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
    SetBomberParticleRadar(0);
}

// Only draws: the logical position advances in fixed steps inside the routines, and the model
// follows it here each frame at the same speed, which smooths the steps. The heading closes a
// share of the remaining turn per frame, 20% at a frame time of 0.02 s and all of it from 0.1 s
// up.
void AirStrike::Update() {
    if (!Managers::isGameWork_cached || !isMoving || isEndPosition) return;
    GameObject* model = Model.Get();
    if (!model || !model->activeSelf()) return;
    const float dt = Time::deltaTime();
    Transform& plane = model->transform();
    plane.SetPosition(Vec2::MoveTowards(plane.position(), VirtualPosition, dt * Current("Velosity")));
    plane.SetAngle(Mathf::LerpAngle(plane.angle(), VirtualAngle, Mathf::Clamp01(dt * 10)));
    if (GameObject* shadow = ModelShadow.Get()) {
        const float k = Current("OffsetShadowPosition");
        shadow->transform().SetPosition(plane.position() + Vec2{shadowVector.x * k, shadowVector.y * k});
        shadow->transform().SetAngle(plane.angle());
    }
}

void AirStrike::ButtonClick_Down() {
    // The circle covers the ring of impacts plus the blast around each: a blast radius of 2 and a
    // ring of 3 give 5.
    StartRoutine(RoutineAimCircle(Current("FireRadiusWeapon") + Current("DispersionRadiusEnd"), true));
}

void AirStrike::Launching(Vec2 targetPosition) {
    StartRoutine(RoutineLaunching(targetPosition));
}

// Works from the default values, so calling it again does not compound. Level 0 gives L = 1 and
// the plain defaults; level 2 gives L = 3, which turns power 100 into 300, radius 2 into 2.4 and 4
// munitions into 6. A key without a default is left alone.
void AirStrike::UpgradeStrike(float currentUpgradeLevel) {
    const float L = currentUpgradeLevel + 1;
    if (L <= 0) return;
    if (const float* power = Dictionary_DefaultValue.Find("Power")) Dictionary_CurrentValue["Power"] = *power * L;
    if (const float* radius = Dictionary_DefaultValue.Find("FireRadiusWeapon"))
        Dictionary_CurrentValue["FireRadiusWeapon"] = *radius + (L - 1) * 0.1f * *radius;
    if (const float* bombs = Dictionary_DefaultValue.Find("MaxBomb")) Dictionary_CurrentValue["MaxBomb"] = *bombs + (L - 1);
}

void AirStrike::MoveBomber(Vec2 targetPos) {
    VirtualPosition = Vec2::MoveTowards(VirtualPosition, targetPos, Time::fixedDeltaTime() * Current("Velosity"));
    Vec2 d = (targetPos - VirtualPosition).Normalized();
    // atan2 measures from the x axis, while headings here count 0 as up, hence the 90 degrees
    // taken off: flying along +y gives 90 - 90 = 0.
    VirtualAngle = std::atan2(d.y, d.x) * Mathf::Rad2Deg - 90;
}

float AirStrike::StopAllParticle() {
    float longest = 0;
    for (const Ref<ParticleSystem>& ref : ArrayParticle)
        if (ParticleSystem* p = ref.Get()) {
            p->Stop();
            longest = std::max(longest, p->main.duration);
        }
    return longest;
}

// The second test catches a step so long that it jumps over the drop circle; without it the
// approach loop would keep waiting for a distance that only grows. Example: a step from x = -3 to
// x = 2 with the target at 0 and a drop distance of 0.5 ends 2 away, but t = 15 / 25 = 0.6, so the
// drop starts.
bool AirStrike::ReachedDrop(Vec2 before, Vec2 after, Vec2 target, float dropDistance) {
    if (Vec2::Distance(after, target) <= dropDistance + 0.0001f) return true;
    // The step went past the target: the point of the step nearest the target lies inside it.
    const Vec2 step = after - before;
    const float length2 = step.x * step.x + step.y * step.y;
    // A step of no length has no direction to project on, and dividing by it must be avoided.
    if (length2 <= 0) return false;
    const float t = ((target.x - before.x) * step.x + (target.y - before.y) * step.y) / length2;
    return t > 0 && t <= 1;
}

Routine AirStrike::RoutineLaunching(Vec2 target) {
    // Asked after each wait, so steps that pass while the game is not running move nothing and
    // count nothing down.
    auto working = [] {
        return Managers::isGameWork_cached;
    };
    // With this flag the bearing depends on the target alone: a target of (1.5, 2) gives the seed
    // 1500 + 2000 = 3500.
    if (DataManager::IS_INIT_RANDOM_STRIKE) Random::InitState(Mathf::RoundToInt(target.x * 1000) +
                                                              Mathf::RoundToInt(target.y * 1000));
    if (EngineLevel* level = Managers::engineLevel.Get()) {
        DataManager* dm = Managers::dataManager.Get();
        if (dm && dm->UserData.GameLog) level->ToGameLog("airstrike", StrikeName, 0, target);
    }
    // Start and end lie on opposite sides of the target, scaled alike per axis, so the straight
    // path crosses the target even on a map that is not square. For a target at (0, 0), a 64 by 64
    // map and a = 0, the run goes from (64, 0) to (-80, 0).
    const float a = Random::Range(0.f, 360.f) * Mathf::Deg2Rad;
    const Vec2 start = target + Vec2{std::cos(a) * MapSize.x, std::sin(a) * MapSize.y};
    const Vec2 end = target + Vec2{std::cos(a - Mathf::PI) * MapSize.x * 1.25f,
                                   std::sin(a - Mathf::PI) * MapSize.y * 1.25f};
    BeginRun(start, end);
    // The share of the approach still left when the drop begins: 64 units at 25 percent gives 16.
    // Each munition also receives it as its MaxTargetDistance.
    const float d = Vec2::Distance(start, target) * Current("DistancePercentToTarget") / 100;

    if (isMoving) {
        while (true) {
            co_await Wait::FixedStep();
            if (!working()) continue;
            const Vec2 before = VirtualPosition;
            MoveBomber(end);
            if (ReachedDrop(before, VirtualPosition, target, d)) break;
        }
    }

    if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
    isDropping = true;
    int i = 0;
    float theta = 0;
    // The count is compared as a float, so a fractional value rounds up: 2.5 releases three
    // munitions, and 0 releases none.
    while (Current("MaxBomb") > static_cast<float>(i)) {
        // Seeded again for each munition from the plane's position, so its scatter does not depend
        // on random draws made elsewhere during the wait.
        if (DataManager::IS_INIT_RANDOM_STRIKE)
            Random::InitState(Mathf::RoundToInt(VirtualPosition.x * 1000) +
                              Mathf::RoundToInt(VirtualPosition.y * 1000));
        const float ox = Random::Range(-1.f, 1.f);
        const float oy = Random::Range(-1.f, 1.f);
        const Vec2 p = VirtualPosition + Vec2{ox, oy};
        const std::string& name =
            DataManager::ULTRA_HD_EXPLOSION && !WeaponTemplateUltraHD.empty() ? WeaponTemplateUltraHD : WeaponTemplate;
        GameObject* object = Templates::Exists(name) ? Templates::Instantiate(name, p, VirtualAngle) : nullptr;
        countAllMissle += 1;
        // Odd munitions draw a new random direction and even ones take its opposite, so each pair
        // weaves to both sides. The counter must advance before this test.
        if (countAllMissle % 2 == 1) {
            const float turn = Random::Range(0.f, 360.f) * Mathf::Deg2Rad;
            offsetMissleVector = {std::cos(turn), std::sin(turn)};
        } else {
            offsetMissleVector = {-offsetMissleVector.x, -offsetMissleVector.y};
        }
        Vec2 aim;
        if (i == 0) {
            const float jx = Random::Range(-0.15f, 0.15f);
            const float jy = Random::Range(-0.15f, 0.15f);
            aim = target + Vec2{jx, jy};
        } else {
            // The ring angle advances by a full turn divided by MaxBomb, although the first
            // munition is not on the ring: with 5 munitions the other four sit at 0, 72, 144 and
            // 216 degrees, before the random widening and jitter.
            const float R = Current("DispersionRadiusEnd");
            const float s1 = Random::Range(0.f, 0.6f), s2 = Random::Range(0.f, 0.6f);
            const float j1 = Random::Range(-0.3f, 0.3f), j2 = Random::Range(-0.3f, 0.3f);
            aim = target + Vec2{(R + s1) * std::cos(theta) + j1, (R + s2) * std::sin(theta) + j2};
            theta += 2 * Mathf::PI / Current("MaxBomb", 1);
        }
        if (Weapon* munition = object ? object->GetComponent<Weapon>() : nullptr) {
            munition->VirtualPosition = p;
            munition->VirtualAngle = VirtualAngle;
            munition->Dictionary_CurrentValue = Dictionary_CurrentValue;
            munition->isHellFire = false;
            munition->offsetMissleVector = offsetMissleVector;
            munition->numberMissle = countAllMissle;
            munition->MaxTargetDistance = d;
            munition->TargetPoint = aim;
            munition->TowerOwner = nullptr;
            munition->ClearHomingTarget();
            Munitions.push_back(object);
        } else {
            // A munition that could not be made still uses its turn: i and the interval advance
            // below as usual, so the loop ends and the later ones keep their timing.
            Log::Error("air strike \"" + StrikeName + "\": munition template \"" + name + "\" makes no projectile");
            if (object) GameObject::Destroy(object);
        }
        // At least one fixed step passes between munitions, even at an interval of 0; 0.05 s with
        // steps of 0.02 s takes three. A moving plane flies on meanwhile, so each release starts
        // further along the path.
        float t = Current("TimeIntervalInCycle");
        while (true) {
            co_await Wait::FixedStep();
            if (!working()) continue;
            if (isMoving) MoveBomber(end);
            t -= Time::fixedDeltaTime();
            if (t <= 0) break;
        }
        i += 1;
    }

    if (isMoving) {
        const float v = Current("Velosity");
        // Stops within one step of the end, so this loop does not land exactly on it, where
        // MoveBomber would have no direction left to take the heading from.
        while (Vec2::Distance(VirtualPosition, end) > 0.0001f + v * Time::fixedDeltaTime()) {
            co_await Wait::FixedStep();
            if (!working()) continue;
            MoveBomber(end);
        }
        // From here on Update no longer moves the model.
        isEndPosition = true;
    }
    SetBomberRadar(0);
    SetBomberParticleRadar(0);
    // Gives the stopped effects time to run out before the model is hidden. The small extra makes
    // the loop wait at least one frame even when there are no effects.
    float linger = StopAllParticle() + 0.01f;
    while (linger > 0) {
        co_await Wait::Frame();
        if (working()) linger -= Time::deltaTime();
    }
    if (GameObject* model = Model.Get()) model->SetActive(false);
    if (GameObject* shadow = ModelShadow.Get()) shadow->SetActive(false);
    GameObject::Destroy(gameObject(), 1);
}

void AirStrike::DumpState(nlohmann::json& fields) const {
    StrikeBase::DumpState(fields);
    fields["VirtualPosition"] = {VirtualPosition.x, VirtualPosition.y};
    fields["VirtualAngle"] = VirtualAngle;
    fields["isMoving"] = isMoving;
    fields["isDropping"] = isDropping;
    fields["isEndPosition"] = isEndPosition;
    fields["countAllMissle"] = countAllMissle;
    // The reference is tested first because the model may be absent; the plane then counts as not
    // shown.
    fields["planeShown"] = Model && Model->activeInHierarchy();
}
