#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

// A stretch of label text in one colour.
struct TextRun {
    std::string text;
    Color color;
    constexpr bool operator==(const TextRun&) const = default;
};

// The labels' colour mark-up: "<color=#rrggbb>" or "<color=#rrggbbaa>" up to "</color>",
// nestable. A tag that does not parse, or a closing tag with nothing open, stays as text;
// an unclosed colour runs to the end.
class TextMarkup {
public:
    // The text as runs of one colour each; untagged text takes `base`. A tag's alpha is
    // multiplied by the base alpha, so a fading label fades its coloured words too.
    static std::vector<TextRun> Parse(std::string_view text, Color base);
    // The text without its tags.
    static std::string Strip(std::string_view text);
    // "#rrggbb" or "#rrggbbaa" (case-insensitive); false when it is neither.
    static bool ParseColor(std::string_view hex, Color& out);
};
