#pragma once
#include <cstdint>
#include <string_view>

// The generator's own random numbers (a PCG32 stream): the same seed gives the same sounds on
// every machine and every run.
class SynthRandom {
public:
    explicit SynthRandom(uint64_t seed);
    // A stream seeded from a name and the generator's fixed seed, so each sound's randomness
    // does not depend on the order the sounds are made in.
    static SynthRandom ForName(std::string_view name);

    uint32_t NextU32();
    // Uniform in [0, 1).
    float Uniform();
    // Uniform in [-1, 1): white noise.
    float Bipolar();
    float Range(float low, float high);
    // Uniform in [0, count); 0 when count ≤ 0.
    int Below(int count);
    bool Chance(float probability);

private:
    uint64_t state = 0;
    uint64_t increment = 0;
};
