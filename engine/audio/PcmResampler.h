#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Makes a copy of interleaved 16-bit samples that plays `pitch` times as fast at the same
// rate (higher and shorter above 1), by linear interpolation between neighbouring frames.
std::vector<int16_t> ResamplePcm16(const int16_t* samples, size_t frames, int channels, double pitch);
