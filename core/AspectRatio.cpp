/*
 * Multiplies the ratio by 1, 2, 3 and so on until the product is close enough to a whole number.
 */
#include "core/AspectRatio.h"

#include <cmath>

namespace {

// Rounds to two decimals, halves to the even digit.
double RoundTwoDecimals(double value) {
    return std::nearbyint(value * 100.0) / 100.0;
}

}  // namespace

Vec2 AspectRatio::GetAspectRatio(int x, int y) {
    if (x <= 0 || y <= 0) return {0, 1};
    const float ratio = static_cast<float>(x) / static_cast<float>(y);
    for (int n = 1; n <= MaxSteps; ++n) {
        const float v = ratio * static_cast<float>(n);
        const double twoDecimals = RoundTwoDecimals(v);
        // For 1920 × 1080, n = 1 compares 1.78 with 2 and fails; n = 9 compares 16 with 16 and
        // returns (16, 9).
        if (twoDecimals == std::nearbyint(static_cast<double>(v)))
            return {static_cast<float>(twoDecimals), static_cast<float>(n)};
    }
    return {static_cast<float>(RoundTwoDecimals(ratio)), 1};
}
