/*
 * Each input sample feeds all the combs side by side, and their sum then runs through the
 * all-passes in turn. The delay lines keep their contents between calls, so a second buffer put
 * through the same object starts with the tail of the first.
 */
#include "devtools/soundgen/Reverb.h"

#include <cmath>

// Feedback runs from 0.7 to 0.98 for sizes 0 to 1, below 1 so that the echoes die away; 0.85 gives
// 0.938.
Reverb::Reverb(int sampleRate, float size, float damping) : feedback(0.7f + 0.28f * size), damping(damping) {
    // Mutually prime delays (in samples at 44.1 kHz), scaled to the rate.
    const int combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int allPassLengths[] = {556, 441, 341, 225};
    double scale = sampleRate / 44100.0;
    for (int n : combLengths) {
        Comb c;
        c.line.assign(std::size_t(std::lround(n * scale)), 0.0f);
        combs.push_back(std::move(c));
    }
    for (int n : allPassLengths) {
        AllPass a;
        a.line.assign(std::size_t(std::lround(n * scale)), 0.0f);
        allPasses.push_back(std::move(a));
    }
}

SoundBuffer Reverb::Process(const SoundBuffer& input) {
    SoundBuffer out(input.SampleRate(), input.Length());
    const float inputGain = 0.015f;
    for (std::size_t i = 0; i < input.Length(); ++i) {
        float x = input[i] * inputGain;
        float sum = 0.0f;
        for (Comb& c : combs) {
            float y = c.line[c.at];
            // A one-pole low-pass inside the loop: each pass round loses more treble, so the tail
            // darkens as it decays.
            c.store = y * (1.0f - damping) + c.store * damping;
            c.line[c.at] = x + c.store * feedback;
            if (++c.at == c.line.size()) c.at = 0;
            sum += y;
        }
        for (AllPass& a : allPasses) {
            float buffered = a.line[a.at];
            a.line[a.at] = sum + buffered * 0.5f;
            if (++a.at == a.line.size()) a.at = 0;
            sum = buffered - sum;
        }
        out[i] = sum;
    }
    return out;
}
