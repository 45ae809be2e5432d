#include <gtest/gtest.h>

#include <limits>

#include "engine/scene/AnimationCurve.h"
#include "engine/scene/Gradient.h"
#include "engine/scene/MinMaxCurve.h"
#include "engine/scene/MinMaxGradient.h"

TEST(AnimationCurve, InterpolatesBetweenSortedKeysAndHoldsTheEnds) {
    // Given out of order; a key that is not a number is dropped.
    AnimationCurve curve({{1, 0}, {0, 2}, {0.5f, 4}, {std::numeric_limits<float>::quiet_NaN(), 9}});
    ASSERT_EQ(curve.keys().size(), 3u);
    struct Case {
        float time, value;
    };
    for (const Case& c : {Case{-1, 2}, Case{0, 2}, Case{0.25f, 3}, Case{0.5f, 4}, Case{0.75f, 2}, Case{1, 0}, Case{7, 0}}) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value);
    }
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(3).Evaluate(0.2f), 3);
}

TEST(Gradient, BlendsColoursWithAlpha) {
    Gradient g({{1, Color(0, 0, 1, 0)}, {0, Color(1, 0, 0, 1)}});
    EXPECT_EQ(g.Evaluate(-1), Color(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(g.Evaluate(2), Color(0, 0, 1, 0));
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

TEST(MinMaxCurve, EachModeDrawsItsOwnWay) {
    struct Case {
        const char* what;
        MinMaxCurve curve;
        float time, random, value, max;
    };
    for (const Case& c : {Case{"constant", MinMaxCurve(4), 0.3f, 0.9f, 4, 4},
                          Case{"two constants", MinMaxCurve(2, 6), 0.3f, 0.25f, 3, 6},
                          Case{"curve", MinMaxCurve(2, AnimationCurve::Linear(0, 1, 1, 3)), 0.5f, 0.9f, 4, 6},
                          Case{"two curves",
                               MinMaxCurve(1, AnimationCurve::Constant(0), AnimationCurve::Linear(0, 0, 1, 10)), 0.5f,
                               0.5f, 2.5f, 10}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.curve.Evaluate(c.time, c.random), c.value);
        EXPECT_FLOAT_EQ(c.curve.MaxValue(), c.max);
    }
    MinMaxGradient two(Color(0, 0, 0, 1), Color(1, 1, 1, 1));
    EXPECT_EQ(two.Evaluate(0.9f, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    MinMaxGradient overLife(Gradient::Of(Color(1, 1, 1, 1), Color(1, 1, 1, 0)));
    EXPECT_FLOAT_EQ(overLife.Evaluate(0.25f, 0.9f).a, 0.75f);
}
