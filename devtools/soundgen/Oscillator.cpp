/*
 * Produces a waveform one sample at a time from a phase kept in [0, 1). Each call shapes the
 * current phase, then advances it by frequency over sample rate, so the pitch may change on every
 * call without a jump in phase.
 */
#include "devtools/soundgen/Oscillator.h"

#include <cmath>
#include <numbers>

namespace {

// The correction that smooths a unit step at phase 0 spread over one sample.
double PolyBlep(double t, double dt) {
    // Just after the step the correction climbs from -1 to 0; just before it, from 0 to 1. With dt
    // = 0 neither branch is taken, so nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

Oscillator::Oscillator(Shape shape, double sampleRate, double phase)
    : shape(shape), sampleRate(sampleRate), phase(phase - std::floor(phase)) {}

float Oscillator::Next(double frequency) {
    double dt = frequency / sampleRate;
    if (dt < 0.0) dt = 0.0;
    // Below 0.5 the two correction zones cannot overlap, and one subtraction is enough to wrap the
    // phase.
    if (dt > 0.49) dt = 0.49;
    double value = 0.0;
    switch (shape) {
        case Shape::Sine:
            value = std::sin(2.0 * std::numbers::pi * phase);
            break;
        case Shape::Triangle:
            // Its harmonics fall as 1/n², so the plain shape hardly aliases.
            value = 4.0 * std::fabs(phase - 0.5) - 1.0;
            break;
        case Shape::Saw:
            // The saw drops at the wrap, so the correction is subtracted: at phase 0 it gives -1 +
            // 1 = 0, the middle of the step.
            value = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
            break;
        case Shape::Square: {
            value = phase < 0.5 ? 1.0 : -1.0;
            value += PolyBlep(phase, dt);
            double half = phase + 0.5;
            value -= PolyBlep(half - std::floor(half), dt);
            break;
        }
    }
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return float(value);
}
