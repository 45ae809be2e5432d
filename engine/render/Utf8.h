#pragma once
#include <string>
#include <string_view>

// UTF-8 to and from code points; a broken byte sequence reads as U+FFFD.
class Utf8 {
public:
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
    static void Append(std::string& out, char32_t codePoint);
};
