#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One paragraph (no line breaks) prepared for display in any script: Arabic letters
// take their joining forms (and lam-alef its ligature), and each line of it can be put
// into visual order, right-to-left runs reversed.
class BidiParagraph {
public:
    explicit BidiParagraph(std::u32string logical);

    // The shaped characters, still in logical order (same length as the input; a
    // ligature leaves a zero-width U+FEFF in the place of its second letter).
    const std::u32string& Shaped() const { return shaped; }
    bool HasRightToLeft() const { return hasRightToLeft; }
    // Whether the paragraph as a whole reads from the right.
    bool IsRightToLeft() const { return rightToLeft; }
    // The indices of Shaped()[begin..end) from the left of the screen to the right.
    std::vector<int> VisualOrder(int begin, int end) const;

    // A whole text for display: each line shaped and reordered (U+FEFF fillers dropped).
    static std::string ToVisual(std::string_view utf8);

private:
    std::u32string shaped;
    std::vector<uint32_t> types;
    std::vector<signed char> levels;
    uint32_t baseDirection = 0;
    bool hasRightToLeft = false;
    bool rightToLeft = false;
};
