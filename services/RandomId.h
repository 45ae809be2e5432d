#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Random identifiers of the stand-ins (device ids, player ids).
class RandomId {
public:
    // 32 lower-case hexadecimal digits from the system's random source, or from the seeded
    // sequence once UseSeed was called.
    static std::string Hex32();
    // Makes the identifiers of this process a fixed sequence of the seed (a run that repeats).
    static void UseSeed(std::uint32_t seed);
    // Whether text is exactly 32 hexadecimal digits.
    static bool IsHex32(std::string_view text);
};
