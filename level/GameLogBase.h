#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

// One entry of a level's action log: the play step it was made in and what it carries. A plain
// record; the action log writes and reads it as one line of JSON.
struct GameLogBase {
    // The level's GamePlayCounter when the entry was made.
    int C = 0;
    // S[0] is the command, S[1] its text argument.
    std::vector<std::string> S;
    std::vector<int> I;
    std::vector<Vec2> V;
    std::vector<float> F;

    // One line of JSON with the members C, S, I, V and F in this order, each point of V an object
    // with x and y; an array the entry does not fill is written empty.
    std::string ToJson() const;
    // Reads one such line. Nothing, with the reason in `error`, for a text that is not an object
    // with an integer C and an array of texts S, or whose I, V or F (each may be left out) are
    // not arrays of integers, points and numbers.
    // Longer lines, or lines nested deeper than DocumentLimits allows, are refused.
    static std::optional<GameLogBase> FromJson(std::string_view text, std::string& error);
    static constexpr std::size_t MaxLineBytes = 64u << 10;

    friend bool operator==(const GameLogBase& a, const GameLogBase& b) {
        return a.C == b.C && a.S == b.S && a.I == b.I && a.V == b.V && a.F == b.F;
    }
};
