#pragma once
#include <vector>

#include "TowerFixture.h"

// The steps from a shot to the next: the reload is set in the shot's step and lowered by one
// fixed step (0.02 s) in every step, and the next shot comes in the first step that finds it at 0
// or below (float sums, as the tower makes them).
inline int ReloadSteps(float reload) {
    int steps = 0;
    float r = reload;
    do {
        r -= 0.02f;
        ++steps;
    } while (r > 0);
    return steps;
}

// Runs a number of fixed steps and gives the step of each shot the tower fired in them.
inline std::vector<int> ShotSteps(TowerLevelTest& t, Tower* tower, int steps) {
    std::vector<int> shots;
    int count = tower->CountOfTowerFire;
    for (int s = 1; s <= steps; ++s) {
        t.Steps(1);
        for (; count < tower->CountOfTowerFire; ++count) shots.push_back(s);
    }
    return shots;
}
