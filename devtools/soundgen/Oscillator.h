#pragma once

// A band-limited oscillator: sine, triangle, and saw and square with their steps smoothed
// (poly-BLEP), so high notes do not fold back as harsh aliases.
class Oscillator {
public:
    enum class Shape { Sine, Triangle, Saw, Square };

    Oscillator(Shape shape, double sampleRate, double phase = 0.0);
    // The next sample at this frequency (Hz), in [-1, 1].
    float Next(double frequency);
    double Phase() const { return phase; }

private:
    Shape shape;
    double sampleRate;
    double phase;
};
