#pragma once
#include <string>
#include <vector>

#include "strikes/StrikeBase.h"

// The minefield: aimed with a circle ("FireRadiusWeapon" + "DispersionRadius"), it lays
// "MaxBomb" mines one after another, "TimeIntervalInCycle" seconds of play apart: the first near
// the target, the others scattered in a band inside a ring of radius "FireRadiusWeapon" around
// it. The mines then lie on the map and go off by themselves; the strike goes once the last is
// laid. The charge level raises the mines' power, the ring's radius and their number.
class MineStrike : public StrikeBase {
public:
    // The mine template; its object carries the mine.
    std::string WeaponTemplate;
    // The mines laid so far (for the dump and the tests).
    std::vector<Ref<GameObject>> Mines;
    int countLaid = 0;

    void Start() override;
    void ButtonClick_Down() override;
    void Launching(Vec2 targetPosition) override;
    void UpgradeStrike(float upgradeLevel) override;
    // The random inset of a ring mine: a draw between 0.5 and the dispersion, whichever of the
    // two is the smaller bound.
    static float Inset(float dispersion);

    void DumpState(nlohmann::json& fields) const override;

protected:
    void AimLaunch(Vec2 point) override;

private:
    Routine RoutineLaunching(Vec2 targetPosition);
};
