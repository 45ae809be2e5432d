/*
 * Steps through the input `pitch` frames at a time and blends the two frames around each point,
 * one channel at a time.
 */
#include "engine/audio/PcmResampler.h"

#include <algorithm>
#include <cmath>

std::vector<int16_t> ResamplePcm16(const int16_t* samples, size_t frames, int channels, double pitch) {
    // Written as a negation so that NaN is refused too.
    if (frames == 0 || channels <= 0 || !(pitch > 0)) return {};
    // The last output frame never lies past the last input frame: 5 frames at pitch 2 give floor(4
    // / 2) + 1 = 3, taken at 0, 2 and 4.
    size_t outFrames = size_t(std::floor(double(frames - 1) / pitch)) + 1;
    std::vector<int16_t> out(outFrames * size_t(channels));
    for (size_t i = 0; i < outFrames; ++i) {
        double at = double(i) * pitch;
        size_t left = std::min(size_t(at), frames - 1);
        // At the last frame both neighbours are the same one, so nothing is read past the end.
        size_t right = std::min(left + 1, frames - 1);
        double t = at - double(left);
        for (int c = 0; c < channels; ++c) {
            double a = samples[left * size_t(channels) + size_t(c)];
            double b = samples[right * size_t(channels) + size_t(c)];
            out[i * size_t(channels) + size_t(c)] = int16_t(std::lround(a + (b - a) * t));
        }
    }
    return out;
}
