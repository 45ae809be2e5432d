/*
 * Renders one note at a time and adds it into a shared buffer. Plucks and bells are sums of
 * decaying sine partials; the other kinds run oscillators, mostly through filters, sample by
 * sample. Both paths place the note by its start time, cut it at the buffer's end, and shape it by
 * the kind's envelope and the velocity. Random starting phases come from the caller's generator,
 * so the order in which notes are rendered affects the result.
 */
#include "devtools/soundgen/Instrument.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "devtools/soundgen/Envelope.h"
#include "devtools/soundgen/Oscillator.h"
#include "devtools/soundgen/StateVariableFilter.h"

// Equal temperament around note 69 at 440 Hz: 81 gives 880 and 57 gives 220. Fractional notes work
// too.
double MidiToFrequency(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

Envelope EnvelopeOf(Instrument::Kind kind) {
    using K = Instrument::Kind;
    switch (kind) {
        case K::PadSaw: return {0.35f, 1.2f, 0.8f, 0.9f};
        case K::PadSoft: return {0.6f, 1.5f, 0.85f, 1.2f};
        case K::Choir: return {0.45f, 1.0f, 0.85f, 1.0f};
        case K::Bass: return {0.004f, 0.3f, 0.6f, 0.08f};
        case K::BassSoft: return {0.012f, 0.6f, 0.7f, 0.12f};
        // Zero decay and full sustain hold the level flat, leaving the fade to each partial's own
        // decay; Bell does the same.
        case K::Pluck: return {0.002f, 0.0f, 1.0f, 0.25f};
        case K::Bell: return {0.0015f, 0.0f, 1.0f, 0.6f};
        case K::LeadSquare: return {0.012f, 0.25f, 0.75f, 0.12f};
        case K::LeadFlute: return {0.06f, 0.3f, 0.85f, 0.15f};
        case K::Brass: return {0.03f, 0.35f, 0.8f, 0.15f};
        case K::StringsShort: return {0.008f, 0.12f, 0.3f, 0.08f};
        case K::StringsLong: return {0.3f, 1.0f, 0.9f, 0.6f};
    }
    return {};
}

// Partials rendered by rotating phasors: exact pitches, no aliasing (partials above the limit
// are left out), cheap enough for every arpeggio note.
struct Partial {
    double ratio;
    double amplitude;
    double decay;  // per second
};

void RenderPartials(const std::vector<Partial>& partials, double frequency, const NoteEvent& note,
                    const Envelope& envelope, SoundBuffer& out) {
    const int rate = out.SampleRate();
    // Below half the rate with some margin: 9261 Hz at a 22050 Hz rate.
    const double limit = rate * 0.42;
    std::size_t start = out.IndexAt(note.start);
    // Must come before the subtraction below, which is unsigned and would wrap for a note starting
    // past the end.
    if (start >= out.Length()) return;
    auto count = std::size_t(envelope.Length(float(note.length)) * rate);
    count = std::min(count, out.Length() - start);
    std::vector<float> sum(count, 0.0f);
    for (const Partial& p : partials) {
        double f = frequency * p.ratio;
        if (f >= limit) continue;
        std::complex<double> phasor(1.0, 0.0);
        std::complex<double> step = std::polar(1.0, TwoPi * f / rate);
        double amplitude = p.amplitude;
        double fade = std::exp(-p.decay / rate);
        for (std::size_t i = 0; i < count; ++i) {
            sum[i] += float(phasor.imag() * amplitude);
            phasor *= step;
            amplitude *= fade;
            // Repeated multiplication lets rounding drift the phasor's length away from 1, which
            // would change the loudness, so it is rescaled every 1024 samples.
            if ((i & 1023) == 0) phasor /= std::abs(phasor);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        float t = float(i) / float(rate);
        out[start + i] += sum[i] * envelope.At(t, float(note.length)) * note.velocity;
    }
}

void RenderPluck(const NoteEvent& note, SoundBuffer& out) {
    double f = MidiToFrequency(note.midi);
    std::vector<Partial> partials;
    // A string plucked at a fifth of its length; higher harmonics die faster.
    for (int h = 1; h <= 24; ++h) {
        double shape = std::fabs(std::sin(std::numbers::pi * h * 0.21));
        // The ratio is stretched slightly, as in a stiff string: harmonic 10 sits at 10.4. Decay
        // also grows with pitch; the fundamental at 440 Hz fades at a rate of 2.32 per second.
        partials.push_back({double(h) * (1.0 + 0.0004 * h * h), shape / std::pow(h, 1.25),
                            1.6 + 0.45 * std::pow(double(h), 1.55) * (f / 440.0 + 0.6)});
    }
    Envelope envelope = EnvelopeOf(Instrument::Kind::Pluck);
    NoteEvent held = note;
    // Rings on past the written length, up to a cap: 0.2 s is held for 0.8 s, while 4 s stops at
    // 2.5 s, each followed by the release.
    held.length = std::min(note.length + 0.6, 2.5);
    RenderPartials(partials, f, held, envelope, out);
}

void RenderBell(const NoteEvent& note, SoundBuffer& out) {
    double f = MidiToFrequency(note.midi);
    const std::vector<Partial> partials = {
        {1.0, 1.0, 1.3}, {2.0, 0.22, 2.6}, {2.756, 0.3, 3.5}, {5.404, 0.12, 7.0}, {8.933, 0.05, 12.0}};
    Envelope envelope = EnvelopeOf(Instrument::Kind::Bell);
    NoteEvent held = note;
    held.length = std::min(note.length + 1.2, 3.0);
    RenderPartials(partials, f, held, envelope, out);
}

}  // namespace

void Instrument::Render(Kind kind, const NoteEvent& note, SoundBuffer& out, SynthRandom& random) {
    if (kind == Kind::Pluck) return RenderPluck(note, out);
    if (kind == Kind::Bell) return RenderBell(note, out);

    const int rate = out.SampleRate();
    const Envelope envelope = EnvelopeOf(kind);
    const float gate = float(note.length);
    std::size_t start = out.IndexAt(note.start);
    if (start >= out.Length()) return;
    auto count = std::size_t(envelope.Length(gate) * rate);
    count = std::min(count, out.Length() - start);
    const double f = MidiToFrequency(note.midi);
    using Shape = Oscillator::Shape;
    using Mode = StateVariableFilter::Mode;

    // Each note that gets here draws the same six random values, whatever its kind. Adding,
    // removing or reordering a draw changes this note and the ones after it.
    Oscillator a(Shape::Saw, rate, random.Uniform());
    Oscillator b(Shape::Saw, rate, random.Uniform());
    Oscillator c(Shape::Saw, rate, random.Uniform());
    Oscillator sine(Shape::Sine, rate);
    Oscillator sine2(Shape::Sine, rate);
    Oscillator tri(Shape::Triangle, rate, 0.25);
    Oscillator square(Shape::Square, rate, random.Uniform());
    StateVariableFilter low(Mode::LowPass, rate);
    StateVariableFilter formant1(Mode::BandPass, rate, 800.0, 3.0);
    StateVariableFilter formant2(Mode::BandPass, rate, 1150.0, 3.5);
    SynthRandom noise(random.NextU32());
    const double lfoPhase = random.Uniform() * TwoPi;

    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const float env = envelope.At(float(t), gate);
        double x = 0.0;
        switch (kind) {
            case Kind::PadSaw: {
                x = (a.Next(f * 0.996) + b.Next(f * 1.004) + c.Next(f)) / 3.0 + 0.08 * sine.Next(f * 0.5);
                double lfo = 1.0 + 0.15 * std::sin(TwoPi * 0.21 * t + lfoPhase);
                // The cap applies before the slow sweep: at 440 Hz the cutoff moves between 2176
                // and 2944 Hz.
                low.Set(std::min(f * 4.0 + 800.0, 4500.0) * lfo, 0.6);
                x = low.Process(float(x));
                break;
            }
            case Kind::PadSoft:
                x = 0.6 * sine.Next(f) + 0.4 * sine2.Next(f * 1.003) + 0.18 * tri.Next(f * 2.0);
                break;
            case Kind::Choir: {
                double vib = 1.0 + 0.003 * std::sin(TwoPi * 4.7 * t + lfoPhase);
                double s = a.Next(f * 0.997 * vib) + b.Next(f * 1.003 * vib);
                // The two bands stay at 800 and 1150 Hz whatever the note, so the vowel colour
                // does not follow the pitch.
                x = 1.6 * formant1.Process(float(s)) + 1.1 * formant2.Process(float(s));
                low.Set(3000.0, 0.6);
                x = low.Process(float(x)) * 0.8;
                break;
            }
            case Kind::Bass: {
                x = 0.7 * a.Next(f) + 0.5 * square.Next(f);
                // The cutoff closes quickly after the start: at 55 Hz and velocity 1 it begins at
                // 1170 Hz and settles towards 270.
                low.Set(160.0 + f * 2.0 + 900.0 * note.velocity * std::exp(-t / 0.12), 0.85);
                x = low.Process(float(x));
                break;
            }
            case Kind::BassSoft: {
                double s = sine.Next(f) + 0.2 * sine2.Next(f * 2.0);
                // Soft clipping adds harmonics; the division maps an input of 1 back to 1.
                x = std::tanh(1.4 * s) / std::tanh(1.4);
                break;
            }
            case Kind::LeadSquare: {
                // Vibrato waits 0.25 s and reaches full depth at 0.55 s, so short notes stay
                // steady.
                double vibDepth = 0.006 * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);
                double fv = f * (1.0 + vibDepth * std::sin(TwoPi * 5.2 * t + lfoPhase));
                x = 0.6 * square.Next(fv) + 0.3 * a.Next(fv);
                low.Set(std::min(f * 4.0 + 1200.0, 6500.0), 0.7);
                x = low.Process(float(x));
                break;
            }
            case Kind::LeadFlute: {
                double vibDepth = 0.004 * std::clamp((t - 0.2) / 0.3, 0.0, 1.0);
                double fv = f * (1.0 + vibDepth * std::sin(TwoPi * 4.8 * t + lfoPhase));
                x = sine.Next(fv) + 0.18 * sine2.Next(fv * 2.0) + 0.06 * tri.Next(fv * 3.0);
                // A band of noise an octave above the note adds breath; the cap keeps its centre
                // under half the sample rate.
                formant1.Set(std::min(f * 2.0, rate * 0.4), 2.0);
                x += 0.5 * formant1.Process(noise.Bipolar() * 0.3f);
                break;
            }
            case Kind::Brass: {
                // Starts 1.2% flat and slides up to pitch within about a tenth of a second.
                double scoop = 1.0 - 0.012 * std::exp(-t / 0.03);
                // Rises to 1 over 60 ms, then relaxes towards 0.6; both branches meet at 1. At
                // velocity 1 and 440 Hz the cutoff goes from 572 to 2772, then towards 1892 Hz.
                double opening = t < 0.06 ? t / 0.06 : 0.6 + 0.4 * std::exp(-(t - 0.06) / 0.25);
                x = 0.5 * a.Next(f * scoop * 0.998) + 0.5 * b.Next(f * scoop * 1.002);
                low.Set(std::min(f * (1.3 + 5.0 * opening * note.velocity), 6000.0), 0.75);
                x = low.Process(float(x)) * 1.3;
                break;
            }
            case Kind::StringsShort: {
                x = 0.5 * a.Next(f * 0.997) + 0.5 * b.Next(f * 1.003);
                low.Set(std::min(f * 6.0 + 600.0, 4000.0), 0.6);
                x = low.Process(float(x));
                break;
            }
            case Kind::StringsLong: {
                double fv = f * (1.0 + 0.003 * std::sin(TwoPi * 5.0 * t + lfoPhase));
                x = (a.Next(fv * 0.996) + b.Next(fv * 1.004) + c.Next(fv)) / 3.0;
                low.Set(std::min(f * 5.0 + 800.0, 4500.0), 0.6);
                x = low.Process(float(x));
                break;
            }
            // Both kinds returned before the loop; listing them keeps the switch complete.
            case Kind::Pluck:
            case Kind::Bell:
                break;
        }
        out[start + i] += float(x) * env * note.velocity;
    }
}
