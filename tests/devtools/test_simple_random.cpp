// The spare random-number class: its sequence from the default state, the seeds, the bounds of
// every draw, the distributions' centres, and bad parameters that throw without drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/SimpleRandom.h"

namespace {

// The state whose next value is 0 (the smallest uniform) and the one whose next value is
// 0xFFFFFFFF (the largest).
SimpleRandom Lowest() {
    SimpleRandom r;
    // The words are written directly because a zero given to the constructor, or to both arguments
    // of SetSeed, leaves the default state in place, as the seed test shows.
    r.m_w = 0;
    r.m_z = 0;
    return r;
}

SimpleRandom Highest() {
    SimpleRandom r;
    // Both words have their upper 16 bits set and their lower 16 clear. The promise covers the
    // next draw only, so the tests take a fresh generator for each extreme they check.
    r.m_w = 0xFFFF0000u;
    r.m_z = 0xFFFF0000u;
    return r;
}

}  // namespace

TEST(SimpleRandom, TheGoldenSequenceFromTheDefaultState) {
    const std::vector<std::uint32_t> golden = {820856226u,  2331188998u, 4033440000u, 3169966213u,
                                               2572821606u, 100826968u,  1697244543u, 4074869929u};
    // The default constructor and both zero-seed constructors must start from one state. The three
    // objects advance in step, so a difference shows at the draw where it begins.
    SimpleRandom fresh, zeros(0u, 0u), zero(0u);
    for (std::uint32_t expected : golden) {
        EXPECT_EQ(fresh.GetUint(), expected);
        EXPECT_EQ(zeros.GetUint(), expected);
        EXPECT_EQ(zero.GetUint(), expected);
    }
    SimpleRandom uniform;
    // The uniform is (u + 1) / (2^32 + 2), here about 0.19112. The added one keeps u = 0 off zero,
    // and the larger divisor keeps the highest u below one.
    EXPECT_DOUBLE_EQ(uniform.GetUniform(), (820856226.0 + 1) / 4294967298.0);
    EXPECT_DOUBLE_EQ(uniform.GetUniform(), (2331188998.0 + 1) / 4294967298.0);
}

TEST(SimpleRandom, SeedsSetTheStateWords) {
    struct Case {
        const char* what;
        // Each row stores its own copy of the generator, so the setters above have to run before
        // the table is built.
        SimpleRandom r;
        std::uint32_t w, z;
    };
    SimpleRandom setBoth, setZero, setZeros, setOne;
    setBoth.SetSeed(7u, 9u);
    setZero.SetSeed(0u);
    setZeros.SetSeed(0u, 0u);
    setOne.SetSeed(5u, 0u);
    // The constructors add the seeds to the default words, wrapping at 32 bits: 521288629 + 1 =
    // 521288630, and 0xFFFFFFFF acts as minus one, giving 521288628. SetSeed overwrites instead.
    // With one argument it stores even a zero in m_w, while with two arguments a zero leaves its
    // word alone.
    for (const Case& c : {Case{"constructor (1)", SimpleRandom(1u), 521288630u, 362436069u},
                          Case{"constructor (1, 2)", SimpleRandom(1u, 2u), 521288630u, 362436071u},
                          Case{"constructor wraps", SimpleRandom(0xFFFFFFFFu), 521288628u, 362436069u},
                          Case{"SetSeed(7, 9)", setBoth, 7u, 9u}, Case{"SetSeed(0)", setZero, 0u, 362436069u},
                          Case{"SetSeed(0, 0) changes nothing", setZeros, 521288629u, 362436069u},
                          Case{"SetSeed(5, 0)", setOne, 5u, 362436069u}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.r.m_w, c.w);
        EXPECT_EQ(c.r.m_z, c.z);
    }
    SimpleRandom clock;
    clock.SetSeedFromSystemTime();
    // The clock's value cannot be predicted, so the test only asks that the pair of words differs
    // from the defaults. One of them may stay as it was.
    EXPECT_FALSE(clock.m_w == 521288629u && clock.m_z == 362436069u);
}

TEST(SimpleRandom, TheUniformNeverReachesItsEnds) {
    SimpleRandom low = Lowest(), high = Highest();
    const double smallest = low.GetUniform(), largest = high.GetUniform();
    EXPECT_GT(smallest, 0.0);
    // The smallest value is 1 / (2^32 + 2), about 2.3e-10, and the largest falls short of one by
    // about 4.7e-10. A float cannot hold that last gap and would round it to one, so these stay
    // doubles.
    EXPECT_LT(smallest, 1e-9);
    EXPECT_LT(largest, 1.0);
    EXPECT_GT(largest, 1.0 - 1e-9);
}

TEST(SimpleRandom, IntegerRangesStayInsideBothEnds) {
    // The lowest uniform lands on min - 0.5 as a float, which rounds to even below the range; the
    // highest lands on max + 0.5, which rounds above it when max is odd.
    struct Case {
        int min, max;
        int lowest, highest;
    };
    // In 1 to 6 the ends land on 0.5 and 6.5, which round to 0 and 6, so only the low end needs
    // pulling back. In 1 to 7 the top is 7.5, which rounds to 8, so both do. The pair 5, 1 must
    // act as 1, 5, and the pair 0, 0 must still give its single value.
    for (Case c : {Case{1, 6, 1, 6}, Case{1, 7, 1, 7}, Case{-3, 3, -3, 3}, Case{0, 0, 0, 0}, Case{5, 1, 1, 5},
                   Case{-1000000, 1000001, -1000000, 1000001}}) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        SimpleRandom low = Lowest(), high = Highest();
        EXPECT_EQ(low.Range(c.min, c.max), c.lowest);
        EXPECT_EQ(high.Range(c.min, c.max), c.highest);
    }
    SimpleRandom r;
    // Faces index the array directly, so slot 0 stays unused. The asserts below come before the
    // increment and keep a stray value from writing outside the array.
    std::vector<int> counts(8, 0);
    const int n = 60000;
    for (int i = 0; i < n; ++i) {
        const int v = r.Range(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++counts[static_cast<size_t>(v)];
    }
    // Each face should come up 10000 times, give or take 500. Chance alone moves a count by about
    // 91, and the default state makes the sequence the same on each run.
    for (int face = 1; face <= 6; ++face) EXPECT_NEAR(counts[static_cast<size_t>(face)], n / 6, n / 6 * 0.05) << face;
    for (int i = 0; i < 20000; ++i) {
        const int v = r.GetRandom();
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 2147418112);
    }
    SimpleRandom low = Lowest(), high = Highest();
    // The extreme states must hit both ends exactly, which shows that the limits in the loop above
    // are tight and not merely wide enough.
    EXPECT_EQ(low.GetRandom(), 1);
    EXPECT_EQ(high.GetRandom(), 2147418112);
}

TEST(SimpleRandom, FloatRangesStayBetweenTheirEnds) {
    struct Case {
        float min, max;
    };
    for (Case c : {Case{2, 5}, Case{-1, 1}, Case{0, 0.25f}, Case{3, 3}, Case{10, -10}}) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << "f, " << c.max << "f)");
        // The bounds may arrive reversed, as in 10, -10, so the checks order them first. Both ends
        // are allowed, since rounding to float can land a draw exactly on one.
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        SimpleRandom low = Lowest(), high = Highest(), r;
        EXPECT_NEAR(low.Range(c.min, c.max), lo, 1e-5);
        EXPECT_NEAR(high.Range(c.min, c.max), hi, 1e-5);
        double sum = 0;
        for (int i = 0; i < 20000; ++i) {
            const float v = r.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sum += v;
        }
        // The tolerance grows with the width: for 2 to 5 the mean must be within about 0.06 of
        // 3.5. The small constant leaves room for rounding when the range has no width.
        EXPECT_NEAR(sum / 20000, (lo + hi) / 2, (hi - lo) * 0.02 + 1e-6);
    }
}

TEST(SimpleRandom, TheDistributionsCentreWhereTheyShould) {
    SimpleRandom r;
    const int n = 40000;
    struct Case {
        const char* what;
        // Each lambda draws from the one generator r by reference, so a row continues the stream
        // where the row before left it. Adding or moving a row changes the samples of those after
        // it, though not their expected means.
        std::function<double()> draw;
        double mean, tolerance;
        double lo, hi;
    };
    const double inf = INFINITY;
    // The means follow from the parameters: gamma is shape times scale, 2 * 3 = 6; inverse gamma
    // is scale / (shape - 1), 2 / 2 = 1; beta is 2 / (2 + 3) = 0.4; log-normal is exp(0.5 * 0.5 /
    // 2) = exp(0.125). A Weibull of shape 1 is an exponential, so its mean is its scale, 2.
    for (const Case& c : {
             Case{"normal", [&] { return r.GetNormal(); }, 0, 0.03, -inf, inf},
             Case{"normal (10, 2)", [&] { return r.GetNormal(10, 2); }, 10, 0.05, -inf, inf},
             Case{"exponential", [&] { return r.GetExponential(); }, 1, 0.03, 0, inf},
             Case{"exponential (4)", [&] { return r.GetExponential(4); }, 4, 0.1, 0, inf},
             Case{"gamma (2, 3)", [&] { return r.GetGamma(2, 3); }, 6, 0.12, 0, inf},
             Case{"gamma (0.5, 1)", [&] { return r.GetGamma(0.5, 1); }, 0.5, 0.02, 0, inf},
             Case{"chi-square (4)", [&] { return r.GetChiSquare(4); }, 4, 0.1, 0, inf},
             Case{"inverse gamma (3, 2)", [&] { return r.GetInverseGamma(3, 2); }, 1, 0.05, 0, inf},
             Case{"Weibull (1, 2)", [&] { return r.GetWeibull(1, 2); }, 2, 0.06, 0, inf},
             Case{"Laplace (3, 1)", [&] { return r.GetLaplace(3, 1); }, 3, 0.04, -inf, inf},
             Case{"log-normal (0, 0.5)", [&] { return r.GetLogNormal(0, 0.5); }, std::exp(0.125), 0.02, 0, inf},
             Case{"beta (2, 3)", [&] { return r.GetBeta(2, 3); }, 0.4, 0.01, 0, 1},
             Case{"Student's t (10)", [&] { return r.GetStudentT(10); }, 0, 0.04, -inf, inf},
         }) {
        SCOPED_TRACE(c.what);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const double v = c.draw();
            // Infinite limits still do some work here: a NaN fails both comparisons and stops the
            // test.
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            sum += v;
        }
        EXPECT_NEAR(sum / n, c.mean, c.tolerance);
    }
    // The Cauchy draw has no mean; half its draws lie within one scale of its median.
    int inside = 0;
    // With median 5 and scale 2, half the draws should fall between 3 and 7. That is 20000 of
    // 40000, with 800 allowed either way.
    for (int i = 0; i < n; ++i) inside += std::fabs(r.GetCauchy(5, 2) - 5) < 2;
    EXPECT_NEAR(inside, n / 2, n * 0.02);
}

TEST(SimpleRandom, ABadParameterThrowsItsErrorWithoutDrawing) {
    enum class Kind { OutOfRange, Invalid };
    struct Case {
        const char* what;
        // The generator is passed in, so every row runs against a fresh one whose state can be
        // compared afterwards.
        std::function<void(SimpleRandom&)> call;
        Kind kind;
        // The text is compared whole, character by character, including how the numbers are
        // printed: 0 without decimals, -0.5 with one.
        const char* text;
    };
    for (const Case& c : {
             Case{"normal sd 0", [](SimpleRandom& r) { r.GetNormal(1, 0); }, Kind::OutOfRange, "Shape must be positive. Received 0."},
             Case{"exponential mean -2", [](SimpleRandom& r) { r.GetExponential(-2); }, Kind::OutOfRange, "Mean must be positive. Received -2."},
             Case{"gamma shape -1", [](SimpleRandom& r) { r.GetGamma(-1, 1); }, Kind::OutOfRange, "Shape must be positive. Received -1."},
             Case{"chi-square 0", [](SimpleRandom& r) { r.GetChiSquare(0); }, Kind::OutOfRange, "Shape must be positive. Received 0."},
             Case{"inverse gamma shape 0", [](SimpleRandom& r) { r.GetInverseGamma(0, 1); }, Kind::OutOfRange, "Shape must be positive. Received 0."},
             Case{"log-normal sigma -0.5", [](SimpleRandom& r) { r.GetLogNormal(0, -0.5); }, Kind::OutOfRange, "Shape must be positive. Received -0.5."},
             Case{"Weibull scale 0", [](SimpleRandom& r) { r.GetWeibull(2, 0); }, Kind::OutOfRange,
                  "Shape and scale parameters must be positive. Recieved shape 2 and scale0."},
             Case{"Cauchy scale -1", [](SimpleRandom& r) { r.GetCauchy(0, -1); }, Kind::Invalid, "Scale must be positive. Received -1."},
             Case{"Student's t 0", [](SimpleRandom& r) { r.GetStudentT(0); }, Kind::Invalid, "Degrees of freedom must be positive. Received 0."},
             Case{"beta b 0", [](SimpleRandom& r) { r.GetBeta(1.5, 0); }, Kind::OutOfRange, "Beta parameters must be positive. Received 1.5 and 0."},
         }) {
        SCOPED_TRACE(c.what);
        SimpleRandom r;
        // One draw moves the state off its defaults, so a call that reset the generator would be
        // noticed as well as one that drew from it.
        r.GetUint();
        const std::uint32_t w = r.m_w, z = r.m_z;
        std::string message;
        bool outOfRange = false, invalid = false;
        // Neither exception type derives from the other, so the order of the handlers does not
        // matter. When nothing is thrown both flags stay false and the kind check fails, and an
        // exception of another type leaves the test and fails it.
        try {
            c.call(r);
        } catch (const std::out_of_range& e) {
            outOfRange = true;
            message = e.what();
        } catch (const std::invalid_argument& e) {
            invalid = true;
            message = e.what();
        }
        EXPECT_EQ(outOfRange, c.kind == Kind::OutOfRange);
        EXPECT_EQ(invalid, c.kind == Kind::Invalid);
        EXPECT_EQ(message, c.text);
        // Unchanged state words prove that the parameter check runs before the first draw, so a
        // refused call does not shift later results.
        EXPECT_EQ(r.m_w, w);
        EXPECT_EQ(r.m_z, z);
    }
}
