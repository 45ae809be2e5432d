#pragma once
#include "strikes/AirStrike.h"

class SpriteRenderer;

// The napalm run: aimed with a direction (an arrow follows the pointer and turns with the drag),
// it sends a plane along that direction from a map size behind the release point; from the
// release point on the plane lays "MaxBomb" napalm patches, "TimeIntervalInCycle" seconds apart,
// scattered sideways along x by up to "DispersionRadiusEnd", and leaves 1.25 map sizes beyond.
// The charge level multiplies the fire's damage and burning time, widens it and adds patches.
class AirStrikeNapalm : public AirStrike {
public:
    // The arrow shown while aiming, coloured by whether the run may start there.
    Ref<SpriteRenderer> spriteArrow;
    // The run's direction (a unit vector or zero) and the patches laid so far.
    Vec2 targetVector{};
    // A drag shorter than this from the last anchor keeps the direction.
    static constexpr float DirectionStep = 0.5f;

    void ButtonClick_Down() override;
    void Launching(Vec2 targetPosition) override { Launching(targetPosition, {}); }
    void Launching(Vec2 targetPosition, Vec2 targetVector) override;
    void UpgradeStrike(float upgradeLevel) override;
    // The direction rule of the aim: a new unit direction and anchor when the point lies at least
    // DirectionStep from the anchor; false (nothing changed) otherwise.
    static bool NextDirection(Vec2 point, Vec2& anchor, Vec2& direction);

    void DumpState(nlohmann::json& fields) const override;

private:
    Routine RoutineButtonClick();
    Routine RoutineRun(Vec2 target, Vec2 vector);
};
