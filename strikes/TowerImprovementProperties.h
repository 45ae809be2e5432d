#pragma once
#include <vector>

#include "strikes/StrikeBase.h"

class Tower;

// The tower improvement item: aimed with a circle of radius "FireRadius", it improves the
// player's own towers whose footprint lies wholly inside the circle. A row with "SetUpgrade"
// starts a free upgrade of each tower that is working, below its last stage and not in hell fire;
// a row with "EnableHellFire" (it wins the choice) readies the hell fire of each working tower of
// stage 1 or more whose hell fire is reloading. It can be released only where a tower qualifies.
// The charge level widens the circle; the aim shows, and the launch and its replay search with,
// the charged radius.
class TowerImprovementProperties : public StrikeBase {
public:
    // The towers the last search chose.
    std::vector<Ref<Tower>> List_SelectedTower;
    // Towers improved by the launch (for the dump and the tests).
    int countImproved = 0;

    void Start() override;
    void ButtonClick_Down() override;
    // Searches around the point and, when a tower qualifies, improves the towers chosen; else
    // nothing is done and the item, which its caller has taken off the owned list, goes.
    void Launching(Vec2 targetPosition) override;
    void UpgradeStrike(float upgradeLevel) override;

    // Chooses the qualifying towers of the registry inside the circle of radius "FireRadius"
    // around cPoint and shows only their footprint circles; whether any was chosen.
    bool SearchTower(Vec2 cPoint);
    // Whether a footprint (its 16 points every 22.5 degrees) lies inside a circle; a point on
    // the circle counts as inside.
    static bool FootprintInside(Vec2 centre, float radius, Vec2 towerPosition, float baseRadius);
    // Whether the item's row lets it choose this tower.
    bool Qualifies(const Tower& tower) const;

    void DumpState(nlohmann::json& fields) const override;

private:
    Routine RoutineButtonClick();
    Routine RoutineLaunching();
};
