#pragma once
#include <string>
#include <vector>

#include "strikes/StrikeBase.h"

// The lightning fireball strike: aimed with a circle of "FireRadiusWeapon", it drops "MaxBomb"
// lightning fireballs one after another, "TimeIntervalInCycle" seconds of play apart: the first
// near the target, the others scattered within "DispersionRadius" of it on each axis, around it.
// Each is registered in the tower manager's registry like a tower; the strike goes once the last
// is dropped. The charge level raises the fireballs' blast and lightning power, their radius and
// their number.
class LightningFireBallStrike : public StrikeBase {
public:
    // The fireball template; its object carries the fireball.
    std::string WeaponTemplate;
    // The fireballs dropped so far (for the dump and the tests).
    std::vector<Ref<GameObject>> FireBalls;
    int countDropped = 0;

    void Start() override;
    void ButtonClick_Down() override;
    void Launching(Vec2 targetPosition) override;
    void UpgradeStrike(float upgradeLevel) override;

    void DumpState(nlohmann::json& fields) const override;

protected:
    void AimLaunch(Vec2 point) override;

private:
    Routine RoutineLaunching(Vec2 targetPosition);
};
