/*
 * Steers a missile step by step until it is near its target or has flown too long, then blasts at
 * the target point. Start must set the time limit first, as FlightStep compares the growing
 * LifeTime with it.
 */
#include "strikes/WMissleNuclear.h"

#include "engine/Time.h"

void WMissleNuclear::Start() {
    MaxTargetDistance *= 0.35f;
    Init();
    if (!TakeWeaponVelosity(WeaponVelosity, "nuclear missile", "it blasts at launch")) return;
    const float straight = Vec2::Distance(VirtualPosition, TargetPoint);
    // A distance of 12 at speed 4 allows 3 * 12 / 4 = 9 seconds. A limit of 0 ends the flight at
    // the first step.
    MaxFlightTime = WeaponVelosity > 0 ? MaxFlightFactor * straight / WeaponVelosity : 0;
}

void WMissleNuclear::FlightStep() {
    if (!isEnd) {
        const bool arrived = Vec2::Distance(VirtualPosition, TargetPoint) <= DistanceCurrentFrame + 1 + 0.0001f;
        const bool tooLong = LifeTime >= MaxFlightTime;
        if (arrived || tooLong) {
            isEnd = true;
        } else {
            const float dt = Time::fixedDeltaTime();
            LifeTime += dt;
            DistanceCurrentFrame = dt * WeaponVelosity;
            MoveRotateWeaponFoward(GetOffsetVector());
            return;
        }
    }
    _status = UnitStatus::Finish;
    Blast();
}

void WMissleNuclear::Blast() {
    const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
    if (!radius) return;
    AreaDamageEnemies(TargetPoint, *radius, Value("Power"));
}

bool WMissleNuclear::HeightLaw(float u, float& k, float& minScale, float& maxScale) const {
    // At u = 0.75 k is 0.85, and at u = 1 it reaches 0.7, the minimum scale.
    k = u < 0.5f ? 1 : 1 - (u - 0.5f) * 0.6f;
    minScale = 0.7f;
    maxScale = 1;
    return true;
}
