/*
 * Produces repeatable random numbers from a 64-bit state. Names are hashed into seeds, and the
 * float and integer helpers each consume one NextU32 step, so adding a draw shifts all later ones.
 */
#include "devtools/soundgen/SynthRandom.h"

namespace {
// Changing it changes every generated sound.
constexpr uint64_t FixedSeed = 0x70D5'0A1D'2024'0001ULL;
}  // namespace

// The low bit is forced on because the generator needs an odd increment for its full period.
SynthRandom::SynthRandom(uint64_t seed) : increment((seed << 1u) | 1u) {
    NextU32();
    state += seed ^ FixedSeed;
    NextU32();
}

SynthRandom SynthRandom::ForName(std::string_view name) {
    uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    for (char c : name) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ULL;
    }
    return SynthRandom(hash);
}

uint32_t SynthRandom::NextU32() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + increment;
    auto xorShifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = uint32_t(old >> 59u);
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

float SynthRandom::Uniform() {
    // The top 24 bits fit a float exactly, so the largest result stays below 1.
    return float(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float SynthRandom::Bipolar() {
    return Uniform() * 2.0f - 1.0f;
}

float SynthRandom::Range(float low, float high) {
    return low + (high - low) * Uniform();
}

int SynthRandom::Below(int count) {
    if (count <= 0) return 0;
    return int(NextU32() % uint32_t(count));
}

bool SynthRandom::Chance(float probability) {
    return Uniform() < probability;
}
