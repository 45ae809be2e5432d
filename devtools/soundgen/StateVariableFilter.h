#pragma once

// A two-pole state-variable filter (trapezoidal form): stays stable and quiet while its cutoff
// moves every sample, as filter sweeps need.
class StateVariableFilter {
public:
    enum class Mode { LowPass, BandPass, HighPass };

    StateVariableFilter(Mode mode, double sampleRate, double cutoff = 1000.0, double resonance = 0.707);
    // Cutoff in Hz (kept below the Nyquist limit) and Q (0.5 soft, 0.707 flat, higher rings).
    void Set(double cutoff, double resonance);
    float Process(float input);
    void Reset();

private:
    Mode mode;
    double sampleRate;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0, k = 1.0;
    double ic1 = 0.0, ic2 = 0.0;
    double lastCutoff = -1.0, lastResonance = -1.0;
};
