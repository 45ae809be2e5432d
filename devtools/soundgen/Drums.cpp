/*
 * Synthesises percussion hits by adding layers into one buffer: a sine that falls in pitch for the
 * skin and filtered noise for stick, wires or metal. Hit picks a buffer length and a set of layers
 * for the kind, then applies velocity and a closing fade to the sum. The layers draw from the
 * caller's random generator, so two hits in a row differ, and adding or reordering noise layers
 * changes the noise that follows.
 */
#include "devtools/soundgen/Drums.h"

#include <cmath>
#include <numbers>

#include "devtools/soundgen/Instrument.h"
#include "devtools/soundgen/StateVariableFilter.h"

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;
using Mode = StateVariableFilter::Mode;

// A drum skin: a sine falling in pitch from `from` to `to`, dying with `decay` seconds.
void Membrane(SoundBuffer& out, double from, double to, double sweep, double decay, float gain) {
    // The phase is summed sample by sample because the frequency keeps changing; sin(2 pi f t)
    // with a moving f would bend the pitch wrongly.
    double phase = 0.0;
    const int rate = out.SampleRate();
    for (std::size_t i = 0; i < out.Length(); ++i) {
        double t = double(i) / rate;
        // After one `sweep` about 37% of the drop is left: the kick, 150 to 46 Hz over 0.03 s, is
        // near 84 Hz at 30 ms.
        double f = to + (from - to) * std::exp(-t / sweep);
        phase += TwoPi * f / rate;
        out[i] += float(std::sin(phase) * std::exp(-t / decay)) * gain;
    }
}

// Noise through a band of the spectrum, with an attack of `attack` and a decay of `decay` seconds.
void NoiseBand(SoundBuffer& out, SynthRandom& random, Mode mode, double cutoff, double q, double attack,
               double decay, float gain) {
    StateVariableFilter filter(mode, out.SampleRate(), cutoff, q);
    StateVariableFilter soften(Mode::LowPass, out.SampleRate(), 11000.0, 0.6);
    const int rate = out.SampleRate();
    for (std::size_t i = 0; i < out.Length(); ++i) {
        double t = double(i) / rate;
        // With an attack of 0 the division is never reached and the noise starts at full level.
        // Otherwise the level climbs in a straight line and the decay counts from the end of the
        // attack, so the shaker peaks at 12 ms.
        double env = (attack > 0.0 && t < attack) ? t / attack : std::exp(-(t - attack) / decay);
        out[i] += soften.Process(filter.Process(random.Bipolar())) * float(env) * gain;
    }
}

}  // namespace

SoundBuffer Drums::Hit(Kind kind, int rate, float velocity, SynthRandom& random, double midi) {
    // Lengths are given in seconds and cut to whole samples.
    auto buffer = [rate](double seconds) { return SoundBuffer(rate, std::size_t(seconds * rate)); };
    SoundBuffer out;
    switch (kind) {
        case Kind::Kick:
            out = buffer(0.5);
            Membrane(out, 150.0, 46.0, 0.03, 0.22, 0.8f);
            NoiseBand(out, random, Mode::LowPass, 2500.0, 0.7, 0.0, 0.004, 0.35f);
            break;
        case Kind::Snare:
            out = buffer(0.35);
            Membrane(out, 260.0, 185.0, 0.02, 0.07, 0.55f);
            NoiseBand(out, random, Mode::BandPass, 3200.0, 0.6, 0.0, 0.11, 0.9f);
            NoiseBand(out, random, Mode::HighPass, 6000.0, 0.7, 0.0, 0.05, 0.25f);
            break;
        case Kind::HatClosed:
            out = buffer(0.09);
            NoiseBand(out, random, Mode::HighPass, 7500.0, 0.8, 0.0, 0.022, 0.8f);
            break;
        case Kind::HatOpen:
            out = buffer(0.4);
            NoiseBand(out, random, Mode::HighPass, 7000.0, 0.8, 0.0, 0.12, 0.7f);
            break;
        case Kind::Shaker:
            out = buffer(0.12);
            NoiseBand(out, random, Mode::BandPass, 6000.0, 1.2, 0.012, 0.035, 0.9f);
            break;
        case Kind::TomLow:
        case Kind::TomMid:
        case Kind::TomHigh: {
            // The drum's other figures follow from this pitch: the middle tom starts at 208 Hz,
            // settles at 130, and its stick noise centres on 780.
            double f = kind == Kind::TomLow ? 95.0 : kind == Kind::TomMid ? 130.0 : 175.0;
            out = buffer(0.5);
            Membrane(out, f * 1.6, f, 0.04, 0.18, 0.9f);
            NoiseBand(out, random, Mode::BandPass, f * 6.0, 0.8, 0.0, 0.03, 0.25f);
            break;
        }
        case Kind::Taiko:
            out = buffer(0.9);
            Membrane(out, 120.0, 62.0, 0.05, 0.32, 1.0f);
            NoiseBand(out, random, Mode::LowPass, 900.0, 0.7, 0.0, 0.05, 0.5f);
            break;
        case Kind::Clap: {
            out = buffer(0.3);
            // Several hands a few milliseconds apart, then the room.
            for (int k = 0; k < 4; ++k) {
                // NoiseBand starts at the first sample of its buffer, so each clap is drawn alone
                // and then mixed in at its own offset: 0, 9, 18 and 27 ms.
                SoundBuffer one = buffer(0.05);
                NoiseBand(one, random, Mode::BandPass, 1400.0, 1.0, 0.001, 0.008, 0.7f);
                out.Mix(one, std::size_t(k * 0.009 * rate));
            }
            SoundBuffer tail = buffer(0.25);
            NoiseBand(tail, random, Mode::BandPass, 1300.0, 0.8, 0.0, 0.07, 0.5f);
            // The room starts together with the fourth clap and ends at 0.277 s, inside the 0.3 s
            // buffer.
            out.Mix(tail, std::size_t(0.027 * rate));
            break;
        }
        case Kind::Rim:
            out = buffer(0.12);
            Membrane(out, 1700.0, 1650.0, 0.01, 0.012, 0.6f);
            NoiseBand(out, random, Mode::BandPass, 2500.0, 2.0, 0.0, 0.01, 0.5f);
            break;
        case Kind::Crash:
            out = buffer(2.2);
            NoiseBand(out, random, Mode::BandPass, 5500.0, 0.5, 0.002, 0.6, 0.55f);
            NoiseBand(out, random, Mode::HighPass, 8000.0, 0.7, 0.001, 0.2, 0.2f);
            break;
        case Kind::Timpani: {
            out = buffer(1.8);
            double f = MidiToFrequency(midi);
            // The kettle's partials sit near 1, 1.5 and 2 times the note.
            Membrane(out, f * 1.04, f, 0.05, 0.7, 0.9f);
            // The higher partials are quieter and die sooner, with decays of 0.35 and 0.25 s
            // against 0.7 s, so the hit ends on the plain note.
            Membrane(out, f * 1.51, f * 1.5, 0.05, 0.35, 0.35f);
            Membrane(out, f * 1.99, f * 1.98, 0.05, 0.25, 0.18f);
            NoiseBand(out, random, Mode::LowPass, 600.0, 0.7, 0.0, 0.03, 0.4f);
            break;
        }
    }
    out.Scale(velocity);
    // The buffers end before the decays do: the kick's skin still has about 10% of its level at
    // 0.5 s. Without this fade the cut would click.
    out.FadeOut(0.01);
    return out;
}
