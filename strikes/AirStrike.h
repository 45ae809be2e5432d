#pragma once
#include <string>
#include <vector>

#include "strikes/StrikeBase.h"

class ParticleSystem;

// The air strike: aimed with a circle, then a plane enters from outside the map on a random
// bearing, flies straight across the target and leaves on the far side; from a share of its
// approach on it releases "MaxBomb" munitions at fixed intervals, the first near the target and
// the others on a ring around it. With a speed of 0 the template is a launcher that stays off
// the map and fires from there. The munitions fly and blast on their own; the charge level
// raises their power, their radius and their number.
class AirStrike : public StrikeBase {
public:
    // The munition template, and the one used with the high-detail explosions (may be empty).
    std::string WeaponTemplate;
    std::string WeaponTemplateUltraHD;
    // The drawn plane or launcher and its shadow (may be absent).
    Ref<GameObject> Model;
    Ref<GameObject> ModelShadow;
    // The plane's effects, stopped when it leaves (may be empty).
    std::vector<Ref<ParticleSystem>> ArrayParticle;
    // The weave direction handed to each munition: pairs of opposite offsets.
    Vec2 offsetMissleVector{};
    int countAllMissle = 0;
    Vec2 MapSize{64, 64};
    // The plane's logical position and heading (degrees, 0 up), in fixed steps.
    Vec2 VirtualPosition{};
    float VirtualAngle = 0;
    Vec2 shadowVector{};
    bool isEndPosition = false;
    // False for a stationary launcher ("Velosity" 0).
    bool isMoving = true;
    // The drop began, and the munitions made so far (for the dump and the tests).
    bool isDropping = false;
    std::vector<Ref<GameObject>> Munitions;

    void Start() override;
    void Update() override;
    void ButtonClick_Down() override;
    void Launching(Vec2 targetPosition) override;
    void UpgradeStrike(float currentUpgradeLevel) override;
    // One fixed step of the plane toward a point, without passing it.
    void MoveBomber(Vec2 targetPos);
    // Stops the plane's effects; the longest of their durations.
    float StopAllParticle();
    // The drop begins once the plane has reached the drop distance or passed the target's side
    // of it within this step: the distance fell to d, or the step carried it past the target.
    static bool ReachedDrop(Vec2 before, Vec2 after, Vec2 target, float dropDistance);

    void DumpState(nlohmann::json& fields) const override;

protected:
    // Puts the plane and its shadow at the run's start, heading for its end.
    void BeginRun(Vec2 start, Vec2 end);

private:
    Routine RoutineLaunching(Vec2 targetPosition);
};
