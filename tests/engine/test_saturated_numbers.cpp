/*
 * Checks that float and double conversions to int, and int addition, stop at the limits of int
 * instead of overflowing, with NaN turning into 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Math.h"

TEST(Mathf, ConversionsToWholeNumbersSaturateAndANaNGivesZero) {
    struct Case {
        float value;
        int round, ceil, floor;
    };
    constexpr int max = std::numeric_limits<int>::max(), min = std::numeric_limits<int>::min();
    // Halves round to the even neighbour, so 2.5 gives 2.
    for (Case c : {Case{2.5f, 2, 3, 2}, Case{-2.5f, -2, -2, -3}, Case{3e9f, max, max, max}, Case{-3e9f, min, min, min},
                   Case{INFINITY, max, max, max}, Case{-INFINITY, min, min, min}, Case{NAN, 0, 0, 0}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.round);
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil);
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor);
    }
    EXPECT_EQ(Mathf::SaturatedInt(2147483647.5), max);
    EXPECT_EQ(Mathf::SaturatedInt(-2147483648.5), min);
    // The fraction is cut towards zero.
    EXPECT_EQ(Mathf::SaturatedInt(-7.9), -7);
    EXPECT_EQ(Mathf::SaturatedAdd(max, 1), max);
    EXPECT_EQ(Mathf::SaturatedAdd(min, -1), min);
    // Opposite limits cancel to -1, so nothing is clamped.
    EXPECT_EQ(Mathf::SaturatedAdd(max, min), -1);
}
