#pragma once
#include "engine/Math.h"
#include <cstdint>
#include <string_view>

// The game's one global random generator (xorshift128). Everything that must repeat (replays,
// digests) seeds it or saves and restores its whole state around its draws.
class Random {
public:
    // The whole state of the generator; never all zero.
    struct State {
        std::uint32_t x = 0, y = 0, z = 0, w = 0;
        bool operator==(const State&) const = default;
    };

    static void InitState(int seed);
    static State GetState();
    // An all-zero state would draw zeros for ever: it is refused with an error (state unchanged).
    static void SetState(const State& state);

    // An integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // A float between min and max, both ends included.
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float Value();
    // A point inside the circle of radius 1 around the origin (its edge included).
    static Vec2 InsideUnitCircle();
    // The next raw 32-bit word.
    static std::uint32_t NextWord();

    // A 32-bit hash of the text's bytes (FNV-1a), the same on every run and machine.
    static int StringToHash(std::string_view text);
};
