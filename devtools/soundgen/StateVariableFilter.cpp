/*
 * Filters one sample at a time through two integrator states. Set turns cutoff and resonance into
 * coefficients and leaves those states alone, so a sweep continues smoothly.
 */
#include "devtools/soundgen/StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

StateVariableFilter::StateVariableFilter(Mode mode, double sampleRate, double cutoff, double resonance)
    : mode(mode), sampleRate(sampleRate) {
    Set(cutoff, resonance);
}

void StateVariableFilter::Set(double cutoff, double resonance) {
    if (cutoff == lastCutoff && resonance == lastResonance) return;
    lastCutoff = cutoff;
    lastResonance = resonance;
    // The tangent below grows without bound towards half the sample rate; at 22050 Hz the cutoff
    // stops at 9922.5 Hz.
    double fc = std::clamp(cutoff, 10.0, sampleRate * 0.45);
    double g = std::tan(std::numbers::pi * fc / sampleRate);
    k = 1.0 / std::max(resonance, 0.1);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

float StateVariableFilter::Process(float input) {
    double v0 = input;
    double v3 = v0 - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    switch (mode) {
        case Mode::LowPass: return float(v2);
        case Mode::BandPass: return float(v1);
        // High-pass is the input less the damped band and the low part.
        case Mode::HighPass: return float(v0 - k * v1 - v2);
    }
    return float(v2);
}

void StateVariableFilter::Reset() {
    ic1 = ic2 = 0.0;
}
