#pragma once
#include <string>
#include <string_view>

// Arabic and Persian letters in their joined forms (isolated, initial, medial, final and the
// lam-alef ligatures). The text stays in logical order and keeps its brackets and digits: the
// text renderer puts right-to-left runs into visual order itself, so a shaped text still wraps,
// formats ("{0}") and composes like the text it came from. Shaping a shaped text changes nothing.
class RightToLeftShaper {
public:
    static std::string JoinLetters(std::string_view utf8);
};
