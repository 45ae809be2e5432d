#pragma once
#include <string>
#include <string_view>

// Random identifiers of the stand-ins (device ids, player ids).
class RandomId {
public:
    // 32 lower-case hexadecimal digits from the system's random source.
    static std::string Hex32();
    // Whether text is exactly 32 hexadecimal digits.
    static bool IsHex32(std::string_view text);
};
