/*
 * Flies a weaving shell to a point or after an enemy and blasts the area where it ends. Main must
 * run after the inputs are set; FlightStep then bends each step by the offset vector until the
 * shell is within one step, and Impact releases the reservation before the blast.
 */
#include "towers/WTornado.h"

#include <cmath>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "level/UnitEnemy.h"

void WTornado::Main() {
    // This changes the field in place, so a reused shell needs its distance set again before each
    // Main. A larger distance makes the weave narrower.
    MaxTargetDistance *= 1.25f;
    homingShot_ = static_cast<bool>(Target);
    Init();
    TakeWeaponVelosity(WeaponVelosity, "tornado shell", "it ends at launch");
}

void WTornado::AddWeaponToPool() {
    if (EngineLevel* level = engineLevel.Get()) JoinPool(level->WeaponTornadoPool);
    else gameObject()->SetActive(false);
}

void WTornado::FlightStep() {
    if (!isEnd) {
        if (Vec2::Distance(VirtualPosition, TargetPoint) <= DistanceCurrentFrame + 0.0001f) {
            isEnd = true;
        } else {
            float dt = Time::fixedDeltaTime();
            LifeTime += dt;
            fowardTime -= dt;
            // The target is refreshed first, so offset, move and heading all use the same point.
            FollowHomingTarget();
            DistanceCurrentFrame = dt * WeaponVelosity;
            Vec2 o = GetOffsetVector();
            MoveWeapon(o);
            RotateWeapon(o);
            return;
        }
    }
    _status = UnitStatus::Finish;
    Impact();
}

void WTornado::Impact() {
    // A homing shot gives back what its tower reserved: its own power times the volley's count.
    if (homingShot_) {
        // Cleared so that the reservation is given back once.
        homingShot_ = false;
        if (UnitEnemy* enemy = reservedEnemy()) {
            const float* count = Dictionary_CurrentValue.Find("CountShots");
            enemy->theoreticalDamage -= Value("Power") * (count ? *count : 1);
            if (enemy->theoreticalDamage < 0) enemy->theoreticalDamage = 0;
        }
    }
    ShellBlast(TargetPoint);
}

std::vector<Vec2> WTornado::HellFireRingPoints(Vec2 center, float blastRadius) {
    // The upper bound is exclusive: 3 to 5 points, spread on a circle of twice the blast radius.
    int n = Random::Range(3, 6);
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
        float theta = static_cast<float>(i) * 2 * Mathf::PI / static_cast<float>(n);
        float x = Random::Range(-0.4f, 0.4f) + std::cos(theta) * 2 * blastRadius;
        float y = Random::Range(-0.4f, 0.4f) + std::sin(theta) * 2 * blastRadius;
        points.push_back(center + Vec2{x, y});
    }
    return points;
}

void WTornado::BeforeRemove() {
    if (!isHellFire) return;
    EngineLevel* level = engineLevel.Get();
    if (!level) return;
    const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
    for (Vec2 at : HellFireRingPoints(transform().position(), radius ? *radius : 0))
        level->ExplodeObject(WEAPON_TYPE::TORNADO, at);
}

bool WTornado::HeightLaw(float u, float& k, float& minScale, float& maxScale) const {
    // At launch k is about 0.31, drawn at the 0.45 minimum; halfway it is 1. The absolute value
    // keeps the root real when u passes 1.
    float a = 1.9f * u - 0.95f;
    k = std::sqrt(std::fabs(1 - a * a));
    minScale = 0.45f;
    maxScale = 1;
    return true;
}
