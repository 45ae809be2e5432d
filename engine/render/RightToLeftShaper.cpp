#include "engine/render/RightToLeftShaper.h"

#include <fribidi.h>

#include <vector>

std::string RightToLeftShaper::JoinLetters(std::string_view utf8) {
    if (utf8.empty()) return {};
    std::vector<FriBidiChar> chars(utf8.size() + 1);
    FriBidiStrIndex length = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                        static_cast<FriBidiStrIndex>(utf8.size()), chars.data());
    if (length <= 0) return std::string(utf8);
    std::vector<FriBidiCharType> types(length);
    std::vector<FriBidiBracketType> brackets(length);
    std::vector<FriBidiLevel> levels(length);
    std::vector<FriBidiArabicProp> joining(length);
    fribidi_get_bidi_types(chars.data(), length, types.data());
    fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    // The whole text reads from the right, whatever letter it starts with.
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()))
        return std::string(utf8);
    fribidi_get_joining_types(chars.data(), length, joining.data());
    fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
    // Joining forms and ligatures only: mirroring would turn "{0}" into "}0{" before it is formatted.
    fribidi_shape_arabic(FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA, levels.data(), length,
                         joining.data(), chars.data());
    // A ligature leaves a zero-width no-break space where its second letter was.
    std::vector<FriBidiChar> kept;
    kept.reserve(length);
    for (FriBidiStrIndex i = 0; i < length; ++i)
        if (chars[i] != 0xFEFF) kept.push_back(chars[i]);
    std::string out(kept.size() * 4 + 1, '\0');
    FriBidiStrIndex bytes = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, kept.data(),
                                                       static_cast<FriBidiStrIndex>(kept.size()), out.data());
    out.resize(bytes > 0 ? static_cast<size_t>(bytes) : 0);
    return out;
}
