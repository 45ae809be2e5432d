/*
 * Computes the level directly from the time, with no state kept between calls, so samples can be
 * read in any order.
 */
#include "devtools/soundgen/Envelope.h"

#include <algorithm>
#include <cmath>

float Envelope::Held(float t) const {
    float a = std::max(attack, 0.0015f);
    if (t <= 0.0f) return 0.0f;
    if (t < a) {
        float x = t / a;
        return x * x * (3.0f - 2.0f * x);  // smooth start
    }
    if (decay <= 0.0f) return sustain;
    return sustain + (1.0f - sustain) * std::exp(-(t - a) / decay);
}

float Envelope::At(float t, float gate) const {
    if (t <= 0.0f) return 0.0f;
    if (t < gate) return Held(t);
    float r = std::max(release, 0.003f);
    float x = (t - gate) / r;
    if (x >= 1.0f) return 0.0f;
    float fall = 1.0f - x;
    // A gate closing mid-attack releases from the level reached then, not from full level.
    return Held(gate) * fall * fall * fall;
}
