/*
 * Pins down the sequence, ranges and seeding of a random generator whose state is shared by the
 * whole process. That state outlives a test, so those that draw numbers first set it with
 * InitState or SetState, and the order in which tests run does not matter. Where a range end must
 * be hit exactly, the helpers work one generator step backwards to a state that yields a chosen
 * word. The other range checks draw thousands of values and look at bounds and spread.
 */
#include "engine/Log.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace {

std::vector<std::uint32_t> Draw(int count) {
    std::vector<std::uint32_t> words;
    for (int i = 0; i < count; ++i) words.push_back(Random::NextWord());
    return words;
}

// Undoes v ^ (v >> shift) and v ^ (v << shift), to build a state whose next word is chosen.
std::uint32_t UndoRightShiftXor(std::uint32_t v, int shift) {
    std::uint32_t result = v;
    // With shift 8 and v = t ^ (t >> 8), xoring in v >> 8, v >> 16 and v >> 24 cancels the shifted
    // copies of t one after another and leaves t.
    for (int s = shift; s < 32; s += shift) result ^= v >> s;
    return result;
}

std::uint32_t UndoLeftShiftXor(std::uint32_t v, int shift) {
    std::uint32_t result = v;
    for (int s = shift; s < 32; s += shift) result ^= v << s;
    return result;
}

// A state (w = 0) whose next word is `word`.
Random::State StateGiving(std::uint32_t word) {
    const std::uint32_t t = UndoRightShiftXor(word, 8);
    // With w at 0 the next word is t ^ (t >> 8), where t is the first member xored with itself
    // shifted left by 11. The 1 and 2 play no part in that word but keep the state from being all
    // zero, since for word 0 the first member comes out as 0 too.
    return Random::State{UndoLeftShiftXor(t, 11), 1, 2, 0};
}

}  // namespace

TEST(Random, SeedsGiveFixedSequences) {
    // Stored digests and replays depend on these words: they must never change.
    struct Case { int seed; std::uint32_t words[4]; };
    for (const Case& c : {Case{0, {0x714ac516, 0x714ac336, 0x215638c0, 0x06621ce6}},
                          Case{1, {0xdbfff5aa, 0x8be31b0a, 0xacd72a7a, 0x883af03a}},
                          Case{12345, {0x294b1dec, 0xdaf324cc, 0x2144297f, 0x52f52ea2}},
                          Case{-7, {0x86572ef0, 0xd43fcaca, 0x162e073e, 0x2808b4a6}}}) {
        SCOPED_TRACE(c.seed);
        Random::InitState(c.seed);
        EXPECT_EQ(Draw(4), std::vector<std::uint32_t>(std::begin(c.words), std::end(c.words)));
    }
    Random::InitState(99);
    const std::vector<std::uint32_t> first = Draw(100);
    Random::InitState(99);
    EXPECT_EQ(Draw(100), first);
    Random::InitState(100);
    EXPECT_NE(Draw(100), first);
}

TEST(Random, RestoredStateRepeatsTheDraws) {
    Random::InitState(4242);
    Draw(17);
    const Random::State saved = Random::GetState();
    const std::vector<std::uint32_t> words = Draw(10);
    const int integer = Random::Range(0, 1000);
    const float real = Random::Range(-5.0f, 5.0f);
    Random::SetState(saved);
    // The draws must repeat in the order used before the restore, since each one moves the state
    // on for the next.
    EXPECT_EQ(Draw(10), words);
    EXPECT_EQ(Random::Range(0, 1000), integer);
    EXPECT_EQ(Random::Range(-5.0f, 5.0f), real);
}

TEST(Random, RefusesTheAllZeroState) {
    Random::InitState(5);
    const Random::State before = Random::GetState();
    Log::SetQuiet(true);
    const int errors = Log::ErrorCount();
    Random::SetState(Random::State{});
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    Log::SetQuiet(false);
    EXPECT_EQ(Random::GetState(), before);
}

TEST(Random, IntegerRangeExcludesItsEnd) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 100000; ++i) {
        const int value = Random::Range(0, 3);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 3u);
    for (int i = 0; i < 1000; ++i) {
        const int negative = Random::Range(-3, -1);
        ASSERT_TRUE(negative == -3 || negative == -2);
        // The width here is 2^32 - 1, too large for int, so it cannot be worked out as a signed
        // difference.
        const int wide = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, FloatRangeReachesBothEnds) {
    Random::SetState(StateGiving(0));
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);
    Random::SetState(StateGiving(0x7FFFFF));
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
    Random::SetState(StateGiving(0xFFFFFFFF));
    EXPECT_EQ(Random::Value(), 1.0f);
    Random::InitState(11);
    float low = 1, high = 0;
    for (int i = 0; i < 100000; ++i) {
        const float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
}

TEST(Random, UnitCirclePointsStayInside) {
    Random::InitState(3);
    int quadrants[4] = {};
    float farthest = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vec2 p = Random::InsideUnitCircle();
        const float radius = std::sqrt(p.x * p.x + p.y * p.y);
        ASSERT_LE(radius, 1.0f);
        farthest = std::max(farthest, radius);
        // The two comparisons form an index from 0 to 3. An even spread puts about 5000 of the
        // 20000 points in each quadrant, so 4000 leaves room for chance.
        ++quadrants[(p.x < 0) + 2 * (p.y < 0)];
    }
    EXPECT_GT(farthest, 0.99f);
    for (int count : quadrants) EXPECT_GT(count, 4000);
}

TEST(Random, StringHashIsFnv1a) {
    EXPECT_EQ(std::uint32_t(Random::StringToHash("")), 0x811c9dc5u);
    EXPECT_EQ(std::uint32_t(Random::StringToHash("a")), 0xe40c292cu);
    EXPECT_EQ(std::uint32_t(Random::StringToHash("foobar")), 0xbf9cf968u);
    EXPECT_NE(Random::StringToHash("Level 01Road 11"), Random::StringToHash("Level 01Road 12"));
}
