/*
 * Builds the escaped text in one pass over the bytes, so a multi-byte UTF-8 character becomes
 * several escapes.
 */
#include "engine/UrlEscape.h"

namespace {

constexpr std::string_view reserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

}  // namespace

std::string UrlEscape(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, high bytes would be negative and index hex out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            out += '+';
        } else if (byte < 32 || byte > 126 || reserved.find(c) != std::string_view::npos) {
            out += '%';
            // High half first: '/' is 47, giving %2f.
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}
