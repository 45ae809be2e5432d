#pragma once
#include <string>
#include <vector>

#include "towers/Tower.h"

class WTornado;

// The tornado tower: volleys of "CountShots" tornado shells that weave to their target's
// position and blast the area, each with its share of the tower's power. In hell fire the shells
// are tinted red and hit three times as hard and wide, and the first "HomingMissiles" of them
// home in on enemies searched one after the other.
class Tornado : public Tower {
public:
    std::string WeaponTemplate = "WeaponTornado";
    std::string WeaponTemplateUltraHD;
    // The shell sprite of each stage 0 to 5.
    std::vector<std::string> WeaponSpriteUpgrade;
    // Launch points: stage 0, stages 1 to 5.
    std::vector<Ref<GameObject>> FirePoints1, FirePoints2;
    int indexFirePoint = 0;
    Vec2 offsetMissleVector{};
    int countAllMissle = 0;
    // Homing shells left in the current hell fire.
    int HomingMissilesCount = 0;
    int countShots = 0;

    void Init() override;
    void BeginUpgrade() override;
    void StartHellFire() override;
    void TowerFire() override;

    const std::vector<Ref<GameObject>>& StageFirePoints() const;
    // The shell sprite of a stage: that stage's entry, or the first when the stage has none.
    std::string StageSprite(int stage) const;
    WTornado* lastShell() const;

private:
    Ref<WTornado> lastShell_;
};
