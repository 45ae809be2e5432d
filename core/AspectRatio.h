#pragma once
#include "engine/Math.h"

// The proportion of a screen as the smallest whole multiple that is a whole number to two
// decimals: (16, 9) for 1920 × 1080, (8, 5) for 1280 × 800.
class AspectRatio {
public:
    // (0, 1) for a side that is 0 or negative. The search gives up after MaxSteps multiples and
    // answers the proportion itself to two decimals, over 1.
    static Vec2 GetAspectRatio(int x, int y);
    static constexpr int MaxSteps = 1000;
};
