/*
 * Runs text through FriBidi so it can be drawn left to right. The constructor does the work that
 * needs the whole paragraph: character types, embedding levels, and shaping of the characters in
 * place. VisualOrder then reorders one range from those stored results without changing them, so
 * it can be called for each wrapped line. ToVisual ties both together, building one paragraph per
 * line of the text.
 */
#include "engine/render/BidiParagraph.h"

#include <fribidi.h>

#include <numeric>

#include "engine/render/Utf8.h"

// The buffers are handed to FriBidi in place rather than converted, so the element sizes must
// agree.
static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
static_assert(sizeof(FriBidiCharType) == sizeof(uint32_t));
static_assert(sizeof(FriBidiLevel) == sizeof(signed char));

BidiParagraph::BidiParagraph(std::u32string logical) : shaped(std::move(logical)) {
    auto length = static_cast<FriBidiStrIndex>(shaped.size());
    if (length == 0) return;
    auto* chars = reinterpret_cast<FriBidiChar*>(shaped.data());
    types.resize(shaped.size());
    fribidi_get_bidi_types(chars, length, types.data());
    // One right-to-left character is enough to need the full algorithm; without any, VisualOrder
    // returns plain ascending indices.
    for (uint32_t t : types)
        if (FRIBIDI_IS_RTL(t)) hasRightToLeft = true;
    if (!hasRightToLeft) {
        // Nothing to reverse or join: all levels zero, the order stays.
        levels.assign(shaped.size(), 0);
        baseDirection = FRIBIDI_PAR_LTR;
        return;
    }
    std::vector<FriBidiBracketType> brackets(shaped.size());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    levels.resize(shaped.size());
    // A neutral direction lets FriBidi choose from the text itself; the call below writes the
    // resolved direction back.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                             reinterpret_cast<FriBidiLevel*>(levels.data()))) {
        levels.assign(shaped.size(), 0);
        direction = FRIBIDI_PAR_LTR;
    }
    baseDirection = direction;
    rightToLeft = FRIBIDI_IS_RTL(direction);
    std::vector<FriBidiArabicProp> joining(shaped.size());
    // The order matters: joining types come from the unshaped letters, fribidi_join_arabic refines
    // them by their neighbours and levels, and fribidi_shape then overwrites the letters with the
    // chosen forms.
    fribidi_get_joining_types(chars, length, joining.data());
    fribidi_join_arabic(types.data(), length, reinterpret_cast<FriBidiLevel*>(levels.data()), joining.data());
    fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, reinterpret_cast<FriBidiLevel*>(levels.data()), length,
                  joining.data(), chars);
}

std::vector<int> BidiParagraph::VisualOrder(int begin, int end) const {
    begin = std::max(begin, 0);
    end = std::min(end, static_cast<int>(shaped.size()));
    std::vector<int> order;
    if (end <= begin) return order;
    if (!hasRightToLeft) {
        order.resize(end - begin);
        std::iota(order.begin(), order.end(), begin);
        return order;
    }
    // The reorder writes the levels of trailing blanks: work on a copy.
    std::vector<signed char> lineLevels = levels;
    // FriBidi indexes the map by position in the paragraph, so it covers everything although only
    // [begin, end) is permuted. With "ab" followed by two Hebrew letters in a left-to-right
    // paragraph, 0 1 2 3 becomes 0 1 3 2.
    std::vector<FriBidiStrIndex> map(shaped.size());
    std::iota(map.begin(), map.end(), 0);
    if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), end - begin, begin, baseDirection,
                              reinterpret_cast<FriBidiLevel*>(lineLevels.data()), nullptr, map.data())) {
        order.resize(end - begin);
        std::iota(order.begin(), order.end(), begin);
        return order;
    }
    order.assign(map.begin() + begin, map.begin() + end);
    return order;
}

std::string BidiParagraph::ToVisual(std::string_view utf8) {
    std::u32string text = Utf8::Decode(utf8);
    std::u32string out;
    size_t start = 0;
    // The "<=" admits an empty last line: for "a\n", start reaches 2, the text's size, and an
    // empty paragraph ends the loop.
    while (start <= text.size()) {
        size_t end = text.find_first_of(U"\r\n", start);
        if (end == std::u32string::npos) end = text.size();
        BidiParagraph paragraph(text.substr(start, end - start));
        for (int i : paragraph.VisualOrder(0, static_cast<int>(end - start)))
            if (paragraph.Shaped()[i] != U'\uFEFF') out.push_back(paragraph.Shaped()[i]);
        if (end == text.size()) break;
        // Keep the break as written ("\r\n" stays one break).
        size_t breakLength = (text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n') ? 2 : 1;
        out.append(text, end, breakLength);
        start = end + breakLength;
    }
    return Utf8::Encode(out);
}
