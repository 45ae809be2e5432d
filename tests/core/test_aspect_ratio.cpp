/*
 * Checks that a width and height are reduced by their greatest common divisor, and that a zero or
 * negative side gives 0 and 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AspectRatio.h"

TEST(AspectRatio, GivesTheSmallestWholeProportion) {
    struct Case {
        int x, y;
        float ax, ay;
    };
    // For example, 2340 and 1080 share the divisor 180, which gives 13 and 6.
    for (const Case& c : {Case{1920, 1080, 16, 9}, Case{1280, 800, 8, 5}, Case{2340, 1080, 13, 6}, Case{1, 1, 1, 1},
                          Case{1024, 768, 4, 3}, Case{2560, 1080, 64, 27}, Case{0, 5, 0, 1}, Case{5, 0, 0, 1},
                          Case{1920, -1080, 0, 1}, Case{-4, 3, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
        Vec2 aspect = AspectRatio::GetAspectRatio(c.x, c.y);
        EXPECT_EQ(aspect.x, c.ax);
        EXPECT_EQ(aspect.y, c.ay);
    }
}
