#pragma once
#include <string>
#include <vector>

#include "towers/Tower.h"

class WMissile;

// The rocket launcher: volleys of homing missiles (2 at stage 0, 4 at stage 1, 6 from stage 2),
// "FireReloadVolley" apart within a volley and "FireReload" between volleys, each missile
// carrying its share of the tower's power. Pairs of missiles swing out to opposite sides. Hell
// fire fires five times as fast, within and between volleys.
class RocketLauncher : public Tower {
public:
    std::string WeaponTemplate = "WeaponMissle";
    std::string WeaponTemplateUltraHD;
    // The missile sprite of each stage.
    std::vector<std::string> WeaponSpriteUpgrade;
    // Launch points: stages 0 and 1, stage 2, stages 3 to 5.
    std::vector<Ref<GameObject>> FirePoints1, FirePoints2, FirePoints3;
    int indexFirePoint = 0;
    Vec2 offsetMissleVector{};
    float FireReload__SAVE = 0, FireReloadVolley__SAVE = 0;
    // Shots left in the current volley.
    int countShots = 0;
    int countAllMissle = 0;

    void Init() override;
    void BeginUpgrade() override;
    void EndUpgrade() override;
    void StartHellFire() override;
    void EndHellFire() override;
    void TowerFire() override;

    // The launch points of the present stage.
    const std::vector<Ref<GameObject>>& StageFirePoints() const;
    // The missile of the latest shot.
    WMissile* lastMissile() const;

private:
    Ref<WMissile> lastMissile_;
};
