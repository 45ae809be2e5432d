/*
 * Makes and checks 32-digit hexadecimal ids, built from four 32-bit words of the system's random
 * device or, once a seed is set, of a generator that repeats.
 */
#include "services/RandomId.h"

#include <optional>
#include <random>

namespace {

std::optional<std::mt19937>& Seeded() {
    static std::optional<std::mt19937> generator;
    return generator;
}

}  // namespace

void RandomId::UseSeed(std::uint32_t seed) {
    Seeded().emplace(seed);
}

std::string RandomId::Hex32() {
    static const char digits[] = "0123456789abcdef";
    std::random_device source;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        unsigned int word = Seeded() ? static_cast<unsigned int>((*Seeded())()) : source();
        for (int j = 0; j < 8; ++j) {
            // The lowest four bits come first: the word 0x1234abcd gives "dcba4321".
            id += digits[word & 0xf];
            word >>= 4;
        }
    }
    return id;
}

bool RandomId::IsHex32(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}
