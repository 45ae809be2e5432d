/*
 * Draws the game's sound effects from a table of recipes and brings each to a set loudness. Make
 * looks a name up, creates a fresh Canvas, lets the recipe draw on it and then finishes it as a
 * one-shot or as a seamless loop. Recipes add layers into the canvas buffers with small building
 * blocks such as Tone, Noise, Boom and Metal. The canvas's random generator is shared by those
 * blocks, so the order of calls in a recipe is part of its sound. Loops must put each layer into
 * the buffer whose seam treatment suits it.
 */
#include "devtools/soundgen/EffectSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "devtools/soundgen/Limiter.h"
#include "devtools/soundgen/Oscillator.h"
#include "devtools/soundgen/Reverb.h"
#include "devtools/soundgen/StateVariableFilter.h"
#include "devtools/soundgen/SynthRandom.h"

namespace {

constexpr int Rate = EffectSynth::SampleRate;
constexpr double TwoPi = 2.0 * std::numbers::pi;
using Mode = StateVariableFilter::Mode;
using Wave = Oscillator::Shape;

// An amplitude shape: a smooth rise over `attack`, full level for `hold`, then an exponential
// fall with time constant `decay` (seconds).
struct Shape {
    // Recipes fill this struct by position, and decay comes before hold: Shape{0.004, 1.0, 0.1}
    // rises in 4 ms, stays full for 0.1 s and then falls with a time constant of 1 s.
    double attack = 0.002;
    double decay = 0.1;
    double hold = 0.0;

    double At(double t) const {
        // Time 0 gives silence even with an attack of 0, and the return also keeps that case away
        // from the division below.
        if (t <= 0.0) return 0.0;
        if (t < attack) {
            double x = t / attack;
            // A smoothstep: it is flat at both ends and passes 0.5 halfway, so the level has no
            // corner where the rise starts or stops.
            return x * x * (3.0 - 2.0 * x);
        }
        double after = t - attack - hold;
        return after <= 0.0 ? 1.0 : std::exp(-after / decay);
    }
};

// An exponential glide from `from` to `to` over `time` seconds, then held.
double Glide(double from, double to, double t, double time) {
    // A time of 0 means no glide, which is how steady tones are written; it also avoids dividing
    // by zero.
    if (time <= 0.0 || t >= time) return to;
    // Equal times give equal pitch ratios: 300 to 2400 Hz over 2.5 s is near 849 Hz halfway. Both
    // ends must be above 0, since their ratio is raised to a power.
    return from * std::pow(to / from, t / time);
}

// A slowly wandering value in [0, 1]: new random targets `rate` times a second, joined smoothly.
class Wander {
public:
    // Keeps a reference to the caller's generator, which must outlive it. The first two targets
    // are drawn here, `from` before `to`, in the order the members are declared.
    Wander(SynthRandom& random, double rate) : random(random), rate(rate), from(random.Uniform()), to(random.Uniform()) {}
    double At(double t) {
        double position = t * rate;
        // Targets are discarded as time passes, so calls must come with times that don't go back.
        // The loop rather than a single test lets a large step pass several targets.
        while (position >= double(index + 1)) {
            from = to;
            to = random.Uniform();
            ++index;
        }
        double x = position - double(index);
        // A half cosine runs from 0 to 1 with no slope at either end, so the value turns gently at
        // each new target.
        double s = 0.5 - 0.5 * std::cos(std::numbers::pi * x);
        return from + (to - from) * s;
    }

private:
    SynthRandom& random;
    double rate;
    double from, to;
    long index = 0;
};

// What a recipe draws on. A one-shot uses `events` alone. A loop of `loop` seconds keeps what
// starts inside it in `events` (its tails fold onto the start), steady noise in `noiseBed`
// (cross-faded at the seam) and steady tones in `toneBed`, drawn over two periods with pitches
// that fit the loop a whole number of times (the second period is kept).
struct Canvas {
    // Each canvas has its own generator, chosen by the effect's name, so editing one recipe leaves
    // the noise of the others alone. The event buffer gets 3 s beyond the nominal length for tails
    // and reverb. A 2 s loop thus has 5 s of events, 2.25 s of noise bed and 4 s of tone bed; a
    // one-shot has a loop length of 0 and an empty tone bed.
    Canvas(const std::string& name, double seconds, double loop)
        : random(SynthRandom::ForName("effect/" + name)),
          loop(loop),
          loopLength(std::size_t(std::llround(loop * Rate))),
          events(Rate, std::size_t(((loop > 0.0 ? loop : seconds) + 3.0) * Rate)),
          noiseBed(Rate, loopLength + std::size_t(FadeSeconds * Rate)),
          toneBed(Rate, 2 * loopLength) {}

    // A frequency moved to the nearest one that repeats exactly in the loop.
    double Snap(double f) const {
        // In a 2 s loop, 221.3 Hz would make 442.6 cycles; it is rounded to 443, which gives 221.5
        // Hz. The lower bound of one cycle keeps a very slow modulation from rounding to 0 and
        // stopping. One-shots get the frequency back unchanged.
        return loop > 0.0 ? std::max(1.0, std::round(f * loop)) / loop : f;
    }

    // Used twice, for the extra length of the noise bed and for the cross-fade in FinishLoop, and
    // the two have to agree.
    static constexpr double FadeSeconds = 0.25;
    SynthRandom random;
    double loop;
    // Must be declared before the beds: members are initialised in this order, and both bed
    // lengths are computed from it.
    std::size_t loopLength;
    SoundBuffer events;
    SoundBuffer noiseBed;
    SoundBuffer toneBed;
};

// 1 until the last 3 ms of a span, then down to 0: a cut never clicks.
double EndRamp(double t, double length) {
    // Halfway through the ramp, 1.5 ms before the end, this gives 0.5. The clamp also yields 0 for
    // times past the end.
    return std::clamp((length - t) / 0.003, 0.0, 1.0);
}

std::size_t Span(const SoundBuffer& out, double start, double length) {
    std::size_t first = out.IndexAt(start);
    std::size_t last = out.IndexAt(start + length);
    // The lengths are unsigned, so the comparison keeps an empty or reversed span from wrapping
    // round to a huge count.
    return last > first ? last - first : 0;
}

// A tone gliding from f0 to f1 over `glide` seconds, optionally with vibrato and a low-pass.
void Tone(SoundBuffer& out, double start, double length, double f0, double f1, double glide, Wave wave, float gain,
          Shape shape, double lowPass = 0.0, double vibratoRate = 0.0, double vibratoDepth = 0.0) {
    Oscillator osc(wave, Rate);
    // The filter has to be built with some cutoff even when none was asked for; in that case the
    // samples bypass it below.
    StateVariableFilter filter(Mode::LowPass, Rate, lowPass > 0.0 ? lowPass : 10000.0, 0.7);
    std::size_t at = out.IndexAt(start);
    std::size_t count = Span(out, start, length);
    for (std::size_t i = 0; i < count; ++i) {
        // Time runs from the start of the tone, not of the buffer, so glide, shape and vibrato are
        // the same wherever the tone is placed.
        double t = double(i) / Rate;
        double f = Glide(f0, f1, t, glide);
        // The depth is a fraction of the pitch: 0.015 on a 3300 Hz tone swings it by about 50 Hz
        // each way.
        if (vibratoRate > 0.0) f *= 1.0 + vibratoDepth * std::sin(TwoPi * vibratoRate * t);
        double x = osc.Next(f);
        if (lowPass > 0.0) x = filter.Process(float(x));
        out[at + i] += float(x * shape.At(t) * EndRamp(t, length)) * gain;
    }
}

// Noise through a filter whose cutoff glides from c0 to c1 over `glide` seconds.
void Noise(SoundBuffer& out, SynthRandom& random, double start, double length, Mode mode, double c0, double c1,
           double glide, double q, float gain, Shape shape) {
    StateVariableFilter filter(mode, Rate, c0, q);
    StateVariableFilter soften(Mode::LowPass, Rate, 9500.0, 0.6);
    std::size_t at = out.IndexAt(start);
    std::size_t count = Span(out, start, length);
    for (std::size_t i = 0; i < count; ++i) {
        double t = double(i) / Rate;
        // The cutoff is set anew for each sample so that it follows the glide without audible
        // steps.
        filter.Set(Glide(c0, c1, t, glide), q);
        // Takes one random value per sample, so changing the length of a noise layer shifts the
        // random values of whatever is drawn after it.
        float x = soften.Process(filter.Process(random.Bipolar()));
        out[at + i] += x * float(shape.At(t) * EndRamp(t, length)) * gain;
    }
}

// A buzzing tone built from its harmonics (none above the Nyquist limit, so gliding it never
// aliases), gliding from f0 to f1 and dimmed above `bright` Hz; with `odd` only the odd
// harmonics sound (a square's hollow tone).
void Buzz(SoundBuffer& out, double start, double length, double f0, double f1, double glide, double bright, float gain,
          Shape shape, bool odd = false) {
    std::size_t at = out.IndexAt(start);
    std::size_t count = Span(out, start, length);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        double t = double(i) / Rate;
        double f = Glide(f0, f1, t, glide);
        phase += TwoPi * f / Rate;
        // Takes off 1024 whole turns at once. The harmonic numbers are whole, so sin(h * phase) is
        // unaffected, while the phase stays small enough to keep its precision.
        if (phase > TwoPi * 1024.0) phase -= TwoPi * 1024.0;
        double x = 0.0;
        // The harmonics are counted afresh for each sample, because a rising pitch pushes the
        // upper ones towards the limit. At low pitches the cap of 60 decides instead: a 110 Hz
        // tone stops at 6600 Hz.
        for (int h = 1; h * f < Rate * 0.45 && h <= 60; h += odd ? 2 : 1) {
            double hf = h * f;
            double dim = hf > bright ? bright / hf : 1.0;
            // The dimming is squared on top of the usual 1/h: a harmonic at twice `bright` keeps a
            // quarter of its level.
            x += std::sin(h * phase) * dim * dim / h;
        }
        out[at + i] += float(x * 0.6 * shape.At(t) * EndRamp(t, length)) * gain;
    }
}

// The low body of a blast or a drum: a sine falling from f0 to f1.
void Boom(SoundBuffer& out, double start, double f0, double f1, double sweep, double decay, float gain) {
    std::size_t at = out.IndexAt(start);
    // After seven time constants the level is e^-7, about 0.0009 or 61 dB down, so the ramp at the
    // end cuts off nothing audible.
    const double length = decay * 7.0 + 0.01;
    std::size_t count = Span(out, start, length);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        double t = double(i) / Rate;
        // Unlike Glide, this nears f1 without reaching it at a set time: `sweep` is the time in
        // which the gap shrinks to 37%.
        double f = f1 + (f0 - f1) * std::exp(-t / sweep);
        phase += TwoPi * f / Rate;
        // The first 1.5 ms rise in a straight line to soften the onset.
        double attack = std::min(1.0, t / 0.0015);
        out[at + i] += float(std::sin(phase) * std::exp(-t / decay) * attack * EndRamp(t, length)) * gain;
    }
}

// Struck metal: a few inharmonic partials and a tick.
void Metal(SoundBuffer& out, SynthRandom& random, double start, double f, double decay, float gain) {
    const double ratios[] = {1.0, 1.58, 2.31, 3.17, 4.12};
    const double levels[] = {1.0, 0.7, 0.5, 0.35, 0.2};
    for (int k = 0; k < 5; ++k) {
        // A slight random detuning keeps repeated clanks from sounding identical. It is drawn
        // before the skip below, so the number of random values used here doesn't depend on the
        // pitch.
        double pf = f * ratios[k] * (1.0 + 0.03 * random.Bipolar());
        // Partials close to half the sample rate are left out, as they would fold back as false
        // tones.
        if (pf > Rate * 0.42) continue;
        // Higher partials die sooner: with a decay of 0.06 s the first keeps 60 ms, while the
        // fifth, divided by 3.4, gets about 18 ms.
        Tone(out, start, decay * 6.0, pf, pf, 0.0, Wave::Sine, gain * float(levels[k]) * 0.5f,
             Shape{0.0008, decay / (1.0 + 0.6 * k)});
    }
    Noise(out, random, start, 0.02, Mode::BandPass, f * 2.0, f * 2.0, 0.0, 1.0, gain * 0.4f, Shape{0.0005, 0.004});
}

// A struck bar: clear partials for chimes and coins.
void Chime(SoundBuffer& out, double start, double f, double decay, float gain) {
    const double ratios[] = {1.0, 2.0, 2.756, 5.404};
    const double levels[] = {1.0, 0.25, 0.3, 0.1};
    for (int k = 0; k < 4; ++k) {
        // The partials are exact and use no random values, so adding a chime to a recipe doesn't
        // change the noise drawn after it.
        double pf = f * ratios[k];
        if (pf > Rate * 0.42) continue;
        Tone(out, start, decay * 6.0, pf, pf, 0.0, Wave::Sine, gain * float(levels[k]), Shape{0.001, decay / (1.0 + k)});
    }
}

// Sparks and debris: short bright ticks, thinning out over `length`.
void Crackle(SoundBuffer& out, SynthRandom& random, double start, double length, double perSecond, float gain,
             double centre) {
    double t = 0.0;
    while (true) {
        // The rate of ticks falls to e^-2 by the end: 60 a second at the start is about 8 a second
        // at `length`.
        double density = perSecond * std::exp(-t / (length * 0.5));
        // Random waiting time for ticks that come independently of each other. The factor 0.999
        // keeps the logarithm away from 0, and the floor of 1 on the density stops a gap from
        // growing without bound as the rate falls.
        t += -std::log(1.0 - random.Uniform() * 0.999) / std::max(density, 1.0);
        // Tests where a tick starts; one that begins just before `length` still sounds for its 20
        // ms.
        if (t >= length) break;
        double f = centre * random.Range(0.6f, 1.6f);
        float g = gain * random.Range(0.3f, 1.0f) * float(std::exp(-t / length));
        Noise(out, random, start + t, 0.02, Mode::BandPass, f, f, 0.0, 2.0, g, Shape{0.0005, random.Range(0.002f, 0.006f)});
    }
}

// A blast: the falling boom, the roar of noise closing down, and debris.
void Blast(SoundBuffer& out, SynthRandom& random, double start, double size) {
    // A larger size lowers the pitch by its square root and stretches the times in proportion:
    // size 0.8 falls from about 123 to 54 Hz with a decay of 0.144 s.
    Boom(out, start, 110.0 / std::sqrt(size), 48.0 / std::sqrt(size), 0.05 * size, 0.18 * size, 0.9f);
    Noise(out, random, start, 1.2 * size, Mode::LowPass, 4200.0, 300.0 / size, 0.35 * size, 0.7, 0.8f,
          Shape{0.002, 0.22 * size});
    Noise(out, random, start, 0.06, Mode::HighPass, 2500.0, 2500.0, 0.0, 0.7, 0.35f, Shape{0.0008, 0.012});
    Crackle(out, random, start + 0.03, 0.5 * size, 60.0, 0.25f, 2500.0);
}

// The reverb is computed from what the buffer holds at this moment, so recipes call this last; a
// layer added afterwards would stay dry.
void AddRoom(SoundBuffer& out, float size, float wet) {
    Reverb room(Rate, size, 0.45f);
    SoundBuffer tail = room.Process(out);
    out.Mix(tail, 0, wet);
}

// Loudness (active RMS) each kind of effect is brought to, in dBFS.
constexpr float Loud = -12.0f;
// These levels are turned into linear gain when an effect is finished: -15 dBFS is about 0.178 of
// full scale.
constexpr float Medium = -15.0f;
constexpr float Soft = -18.0f;
constexpr float Quiet = -21.0f;

// One row of the table: `recipe` is the part handed out by Recipes, the rest is what Make needs to
// draw and level the sound.
struct Entry {
    EffectSynth::Recipe recipe;
    double seconds;  // the one-shot's drawing length or the loop's length
    float loudness;
    std::function<void(Canvas&)> draw;
};

SoundBuffer FinishOneShot(Canvas& c, float loudness) {
    SoundBuffer& s = c.events;
    // Cut where the tail has fallen 66 dB below the peak.
    s.TrimTail(s.Peak() * 0.0005f, 0.02);
    // Measured after the trim. Levels inside a recipe therefore set the balance between its
    // layers, while the overall loudness comes from the table.
    float rms = s.ActiveRms();
    // Soft, -18 dBFS, is a target of about 0.126, so a sound measured at 0.05 is raised by about
    // 2.5. A silent buffer is left alone rather than divided by 0.
    if (rms > 0.0f) s.Scale(std::pow(10.0f, loudness / 20.0f) / rms);
    // Has to follow the scaling, which can lift short peaks over the ceiling.
    Limiter::Apply(s, EffectSynth::Ceiling, false);
    s.FadeIn(0.002);
    // The fades come last so that they act on the trimmed ends. A tenth of the length caps the
    // closing fade on short sounds: 0.1 s gets 10 ms instead of 30.
    s.FadeOut(std::min(0.03, s.Seconds() * 0.1));
    return s;
}

// Brings the three layers to one loop length, each in its own way, and levels only their sum. It
// has no fades, since a fade would be heard as a dip on each round.
SoundBuffer FinishLoop(Canvas& c, float loudness) {
    const std::size_t length = c.loopLength;
    SoundBuffer out(Rate, length);
    // What rings on past the loop's end is added to its beginning, where it would be heard on the
    // next round.
    c.events.FoldIntoLoop(length);
    out.Mix(c.events);
    // The extra 0.25 s of noise is blended over the seam, because random noise has no period that
    // could make its ends meet.
    c.noiseBed.CrossfadeIntoLoop(length, std::size_t(Canvas::FadeSeconds * Rate));
    out.Mix(c.noiseBed);
    // Takes the second period. By then the filters have settled from their silent start, so the
    // last sample runs on into the first; the first period would put that start-up at the seam.
    for (std::size_t i = 0; i < length; ++i) out[i] += c.toneBed[length + i];
    float rms = out.Rms();
    if (rms > 0.0f) out.Scale(std::pow(10.0f, loudness / 20.0f) / rms);
    Limiter::Apply(out, EffectSynth::Ceiling, true);
    // Possible because the ends already join: a loop may begin at a different sample without
    // changing how it repeats.
    out.RotateToQuietStart();
    return out;
}

// One machine-gun round: the crack, the muzzle's body and the action's tick.
void GunShot(Canvas& c, SoundBuffer& out, double t, float level) {
    float v = level * c.random.Range(0.85f, 1.0f);
    // One pitch factor for the whole round: crack, body and tick move together by up to 7%, so
    // rounds differ but each stays one sound.
    double pitch = c.random.Range(0.93f, 1.07f);
    Noise(out, c.random, t, 0.12, Mode::BandPass, 1500.0 * pitch, 700.0 * pitch, 0.05, 0.8, 1.0f * v, Shape{0.0005, 0.022});
    Noise(out, c.random, t, 0.03, Mode::HighPass, 5000.0, 5000.0, 0.0, 0.7, 0.45f * v, Shape{0.0003, 0.005});
    Boom(out, t, 190.0 * pitch, 85.0 * pitch, 0.01, 0.03, 0.6f * v);
    Metal(out, c.random, t + 0.012, 3100.0 * pitch, 0.01, 0.12f * v);
}

// `wobble` is the vibrato rate in Hz, and the pitch reaches `to` after 80% of the length.
void Ricochet(Canvas& c, double from, double to, double length, double wobble, bool bounce) {
    Noise(c.events, c.random, 0.0, 0.03, Mode::HighPass, 3000.0, 3000.0, 0.0, 0.7, 0.6f, Shape{0.0005, 0.006});
    Metal(c.events, c.random, 0.0, 2600.0, 0.012, 0.25f);
    Tone(c.events, 0.004, length, from, to, length * 0.8, Wave::Sine, 0.5f, Shape{0.004, length * 0.35}, 0.0, wobble, 0.015);
    // The overtone is set slightly off the octave, 6633 Hz over 3300, so it shimmers against the
    // main tone.
    Tone(c.events, 0.004, length, from * 2.01, to * 2.01, length * 0.8, Wave::Sine, 0.08f, Shape{0.004, length * 0.25});
    if (bounce) {
        // With a length of 0.4 s and `to` at 2300 Hz, the bounce comes at 0.22 s and falls from
        // 2990 to 1840 Hz.
        double t = length * 0.55;
        Noise(c.events, c.random, t, 0.02, Mode::HighPass, 3500.0, 3500.0, 0.0, 0.7, 0.25f, Shape{0.0005, 0.004});
        Tone(c.events, t, length * 0.5, to * 1.3, to * 0.8, length * 0.4, Wave::Sine, 0.2f, Shape{0.003, length * 0.15});
    }
    AddRoom(c.events, 0.4f, 0.25f);
}

// Layers a wreck over one blast. The flags add glass, sparks with a falling buzz, and a second
// blast; the single reverb at the end puts them in the same space.
void Wreck(Canvas& c, double size, int clanks, double clankPitch, bool glass, bool sparks, bool secondary) {
    Blast(c.events, c.random, 0.0, size);
    for (int k = 0; k < clanks; ++k) {
        // Clanks spread out with the size: for size 1.9 they fall between about 0.1 and 1.14 s.
        double t = c.random.Range(0.05f, 0.6f) * size;
        Metal(c.events, c.random, t, clankPitch * c.random.Range(0.7f, 1.4f), 0.06, 0.25f);
    }
    if (glass) {
        for (int k = 0; k < 10; ++k) {
            double t = 0.08 + c.random.Range(0.0f, 0.5f);
            Chime(c.events, t, c.random.Range(3000.0f, 6500.0f), 0.03, 0.05f);
        }
    }
    if (sparks) {
        Crackle(c.events, c.random, 0.05, 0.9, 120.0, 0.3f, 4000.0);
        Buzz(c.events, 0.0, 0.9, 900.0, 90.0, 0.8, 1800.0, 0.12f, Shape{0.01, 0.3});
    }
    // For size 1.9 the second blast comes at 0.855 s with size 1.14, so it is smaller and higher
    // than the first.
    if (secondary) Blast(c.events, c.random, 0.45 * size, size * 0.6);
    AddRoom(c.events, 0.6f, 0.3f);
}

// Adds to the tone bed alone; recipes put their noise and clatter into the other buffers beside
// it.
void EngineHum(Canvas& c, double firing, double cutoff, float level) {
    // Cylinder pulses: a saw at the firing rate and its octave, breathing at 2 Hz.
    Oscillator a(Wave::Saw, Rate), b(Wave::Saw, Rate, 0.3);
    StateVariableFilter low(Mode::LowPass, Rate, cutoff, 0.9);
    // Both rates are fitted to the loop, and the octave then fits too. In a 1.5 s loop, 40 Hz
    // makes 60 cycles and the 2 Hz swell makes 3.
    double f = c.Snap(firing), breathe = c.Snap(2.0);
    for (std::size_t i = 0; i < c.toneBed.Length(); ++i) {
        double t = double(i) / Rate;
        double x = a.Next(f) + 0.5 * b.Next(2.0 * f);
        // The level moves between 0.6 and 1.0, so the engine never drops out.
        double swell = 0.8 + 0.2 * std::sin(TwoPi * breathe * t);
        c.toneBed[i] += low.Process(float(x)) * float(swell) * level;
    }
}

std::vector<Entry> MakeEntries() {
    std::vector<Entry> e;
    // Stores a row without drawing anything. For a one-shot `seconds` sets the size of the drawing
    // buffer, and the trim decides the final length; for a loop it is the exact length.
    auto add = [&e](std::string name, std::string meaning, bool loop, double seconds, float loudness,
                    std::function<void(Canvas&)> draw) {
        e.push_back({{std::move(name), std::move(meaning), loop}, seconds, loudness, std::move(draw)});
    };

    // Interface and shop.
    add("UI_CLICK", "button click of the menus and option toggles", false, 0.08, Soft, [](Canvas& c) {
        Tone(c.events, 0.0, 0.05, 2300.0, 1900.0, 0.02, Wave::Sine, 0.6f, Shape{0.0008, 0.008});
        Noise(c.events, c.random, 0.0, 0.02, Mode::HighPass, 3500.0, 3500.0, 0.0, 0.7, 0.25f, Shape{0.0004, 0.003});
    });
    add("UI_BUTTON", "soft tap of the shop's buttons", false, 0.12, Soft, [](Canvas& c) {
        Tone(c.events, 0.0, 0.1, 950.0, 700.0, 0.04, Wave::Sine, 0.7f, Shape{0.001, 0.025});
        Tone(c.events, 0.0, 0.04, 1900.0, 1900.0, 0.0, Wave::Triangle, 0.15f, Shape{0.001, 0.008});
    });
    add("UI_BUTTON_BUY", "a purchase: coins dropping into the till", false, 0.6, Medium, [](Canvas& c) {
        Chime(c.events, 0.0, 2637.0, 0.08, 0.5f);
        Chime(c.events, 0.07, 3520.0, 0.12, 0.45f);
        Chime(c.events, 0.15, 3136.0, 0.1, 0.25f);
        Noise(c.events, c.random, 0.0, 0.15, Mode::BandPass, 6000.0, 6000.0, 0.0, 1.5, 0.12f, Shape{0.005, 0.04});
    });
    add("UI_BUTTON_BONUS", "bonus picked up: a rising sparkle", false, 0.8, Medium, [](Canvas& c) {
        const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0, 2637.0};
        for (int k = 0; k < 5; ++k) Chime(c.events, k * 0.055, notes[k], 0.12, 0.35f);
        Noise(c.events, c.random, 0.05, 0.5, Mode::HighPass, 6000.0, 8000.0, 0.4, 0.7, 0.06f, Shape{0.1, 0.15});
        AddRoom(c.events, 0.5f, 0.3f);
    });
    add("UI_BUTTON_LINE", "health or money item used: a gentle rising chime", false, 0.7, Soft, [](Canvas& c) {
        Tone(c.events, 0.0, 0.3, 784.0, 784.0, 0.0, Wave::Sine, 0.5f, Shape{0.005, 0.12}, 0.0, 6.0, 0.004);
        Tone(c.events, 0.12, 0.5, 1175.0, 1175.0, 0.0, Wave::Sine, 0.5f, Shape{0.005, 0.18}, 0.0, 6.0, 0.004);
        Tone(c.events, 0.12, 0.5, 2350.0, 2350.0, 0.0, Wave::Sine, 0.08f, Shape{0.005, 0.1});
        AddRoom(c.events, 0.5f, 0.3f);
    });
    add("UI_COIN", "a coin credited", false, 0.5, Soft, [](Canvas& c) {
        // The decay of 1 s hardly matters within 0.08 s, so the note stays nearly level until the
        // end ramp stops it. The second note starts 5 ms before that, which leaves no gap.
        Buzz(c.events, 0.0, 0.08, 988.0, 988.0, 0.0, 4500.0, 0.5f, Shape{0.001, 1.0, 0.06}, true);
        Buzz(c.events, 0.075, 0.42, 1319.0, 1319.0, 0.0, 4500.0, 0.5f, Shape{0.001, 0.12}, true);
    });
    add("SOUND_SHOW_SETTINGS", "options panel opened or closed: a soft swish", false, 0.4, Quiet, [](Canvas& c) {
        Noise(c.events, c.random, 0.0, 0.35, Mode::BandPass, 600.0, 2600.0, 0.25, 1.2, 0.8f, Shape{0.08, 0.07});
        Chime(c.events, 0.08, 1046.5, 0.1, 0.12f);
    });
    add("SOUND_INVALID_SELECTED", "refused: a low double buzz", false, 0.4, Medium, [](Canvas& c) {
        for (int k = 0; k < 2; ++k) {
            double t = k * 0.16;
            // Each buzz lasts 0.13 s and they start 0.16 s apart, which leaves 30 ms of silence
            // between the two.
            Buzz(c.events, t, 0.13, 155.0, 140.0, 0.12, 1200.0, 0.5f, Shape{0.004, 1.0, 0.1}, true);
        }
    });
    add("SOUND_BUILDING", "tower bought: a wrench ratchets", false, 0.6, Medium, [](Canvas& c) {
        // The clicks come 45 ms apart and climb from 1800 to 2200 Hz. The last one is at 0.225 s,
        // clear of the thud at 0.3 s.
        for (int k = 0; k < 6; ++k) {
            double t = k * 0.045;
            Metal(c.events, c.random, t, 1800.0 + 80.0 * k, 0.012, 0.35f);
            Noise(c.events, c.random, t, 0.03, Mode::BandPass, 3000.0, 3000.0, 0.0, 1.5, 0.3f, Shape{0.0005, 0.006});
        }
        Boom(c.events, 0.3, 160.0, 110.0, 0.02, 0.05, 0.5f);
        Metal(c.events, c.random, 0.3, 900.0, 0.05, 0.3f);
    });
    add("SOUND_PLACEMENT", "tower placed: a heavy thud and a clank", false, 0.7, Loud, [](Canvas& c) {
        Boom(c.events, 0.0, 130.0, 55.0, 0.03, 0.12, 0.9f);
        Noise(c.events, c.random, 0.0, 0.4, Mode::LowPass, 1500.0, 400.0, 0.2, 0.7, 0.35f, Shape{0.002, 0.12});
        Metal(c.events, c.random, 0.03, 700.0, 0.08, 0.3f);
        AddRoom(c.events, 0.4f, 0.2f);
    });
    add("SOUND_BUTTON_TOWER_SELECTED", "tower selected: a short blip", false, 0.16, Soft, [](Canvas& c) {
        Tone(c.events, 0.0, 0.14, 880.0, 1320.0, 0.04, Wave::Sine, 0.6f, Shape{0.002, 0.04});
        Tone(c.events, 0.0, 0.1, 1760.0, 2640.0, 0.04, Wave::Sine, 0.12f, Shape{0.002, 0.025});
    });
    add("SOUND_UPGRADE_WAVE", "tower upgrading: a rising, shimmering whirr", false, 3.0, Soft, [](Canvas& c) {
        // The buzz goes into a buffer of its own so that a moving filter and an envelope can be
        // applied to it before it joins the events.
        SoundBuffer buzz(Rate, std::size_t(2.7 * Rate));
        // A hold of 10 s outlasts the tone, so it stays at full level and the envelope in the loop
        // below does the shaping.
        Buzz(buzz, 0.0, 2.7, 110.0, 220.0, 2.5, 4000.0, 1.0f, Shape{0.001, 1.0, 10.0});
        StateVariableFilter band(Mode::BandPass, Rate, 300.0, 2.0);
        std::size_t count = buzz.Length();
        for (std::size_t i = 0; i < count; ++i) {
            double t = double(i) / Rate;
            double x = buzz[i];
            // The filter climbs three octaves while the tone beneath climbs one, so the sound
            // brightens faster than it rises.
            band.Set(Glide(300.0, 2400.0, t, 2.5), 2.0);
            double tremolo = 0.75 + 0.25 * std::sin(TwoPi * 12.0 * t);
            // Rises over 0.3 s and falls from 2.4 s to reach 0 at 2.7 s, where the buffer ends.
            // The chimes enter during that fall.
            double env = std::min(1.0, t / 0.3) * (t > 2.4 ? std::max(0.0, 1.0 - (t - 2.4) / 0.3) : 1.0);
            c.events[i] += band.Process(float(x)) * float(tremolo * env) * 0.6f;
        }
        Chime(c.events, 2.4, 1046.5, 0.25, 0.15f);
        Chime(c.events, 2.45, 1318.5, 0.25, 0.12f);
        Chime(c.events, 2.5, 1568.0, 0.3, 0.12f);
        AddRoom(c.events, 0.5f, 0.25f);
    });
    add("SOUND_RICOCHET1", "machine-gun bullet ricochet, high", false, 0.5, Soft, [](Canvas& c) {
        Ricochet(c, 3300.0, 1900.0, 0.35, 40.0, false);
    });
    add("SOUND_RICOCHET2", "machine-gun bullet ricochet, low and long", false, 0.7, Soft, [](Canvas& c) {
        Ricochet(c, 2500.0, 1100.0, 0.5, 30.0, false);
    });
    add("SOUND_RICOCHET3", "machine-gun bullet ricochet with a second bounce", false, 0.7, Soft, [](Canvas& c) {
        Ricochet(c, 4000.0, 2300.0, 0.4, 45.0, true);
    });
    add("SOUND_AIMING", "strike aiming: a radar ping over a low hum", true, 2.0, Quiet, [](Canvas& c) {
        Oscillator hum(Wave::Sine, Rate), hum2(Wave::Triangle, Rate);
        double f = c.Snap(110.0);
        for (std::size_t i = 0; i < c.toneBed.Length(); ++i) c.toneBed[i] += float(0.1 * hum.Next(f) + 0.03 * hum2.Next(2 * f));
        for (int k = 0; k < 4; ++k) {
            // Four pings half a second apart fill the 2 s loop evenly, so the beat continues over
            // the seam. Each has an echo 0.12 s later at 30% of its level.
            double t = k * 0.5;
            Tone(c.events, t, 0.25, 1400.0, 1400.0, 0.0, Wave::Sine, 0.5f, Shape{0.002, 0.05});
            Tone(c.events, t + 0.12, 0.2, 1400.0, 1400.0, 0.0, Wave::Sine, 0.15f, Shape{0.002, 0.04});
        }
    });

    // Towers firing (loops while a tower attacks).
    add("SOUND_FIRE_MACHINE_GUN", "machine-gun tower firing: rapid rounds", true, 1.2, Loud, [](Canvas& c) {
        // Twelve rounds 0.1 s apart are exactly the 1.2 s loop. The last starts at 1.1 s, and its
        // ring past the end folds onto the first.
        for (int k = 0; k < 12; ++k) GunShot(c, c.events, k * 0.1, 1.0f);
    });
    add("SOUND_FIRE_LAZER", "laser tower firing: a humming beam", true, 2.0, Soft, [](Canvas& c) {
        Oscillator a(Wave::Saw, Rate), b(Wave::Saw, Rate, 0.4), whine(Wave::Sine, Rate);
        StateVariableFilter band(Mode::BandPass, Rate, 1200.0, 2.0);
        // Every rate is fitted to the loop, the modulations included. The two saws make 440 and
        // 443 cycles in 2 s, and that difference gives a slow beat which also closes at the seam.
        double fa = c.Snap(220.0), fb = c.Snap(221.5), sweep = c.Snap(3.0), fw = c.Snap(1760.0), vib = c.Snap(6.0);
        for (std::size_t i = 0; i < c.toneBed.Length(); ++i) {
            double t = double(i) / Rate;
            band.Set(1200.0 * (1.0 + 0.35 * std::sin(TwoPi * sweep * t)), 2.0);
            double x = band.Process(float(a.Next(fa) + b.Next(fb)));
            // The vibrato swings equally up and down over whole cycles, so the tone still ends the
            // loop at the phase it began with.
            double w = whine.Next(fw * (1.0 + 0.004 * std::sin(TwoPi * vib * t)));
            c.toneBed[i] += float(0.6 * x + 0.12 * w);
        }
        // No attack and an enormous decay keep the hiss level, so the two ends that are
        // cross-faded match in loudness.
        Noise(c.noiseBed, c.random, 0.0, c.noiseBed.Seconds(), Mode::HighPass, 5000.0, 5000.0, 0.0, 0.7, 0.04f,
              Shape{0.0, 1e9});
    });
    add("SOUND_FIRE_LIGHTNING", "lightning tower firing: an electric crackle", true, 2.0, Medium, [](Canvas& c) {
        Oscillator buzz(Wave::Square, Rate);
        StateVariableFilter low(Mode::LowPass, Rate, 800.0, 0.8);
        double f = c.Snap(100.0), flutter = c.Snap(8.0);
        for (std::size_t i = 0; i < c.toneBed.Length(); ++i) {
            double t = double(i) / Rate;
            double am = 0.6 + 0.4 * std::sin(TwoPi * flutter * t);
            c.toneBed[i] += low.Process(buzz.Next(f)) * float(am) * 0.25f;
        }
        Wander wander(c.random, 15.0);
        StateVariableFilter band(Mode::BandPass, Rate, 2500.0, 1.0);
        for (std::size_t i = 0; i < c.noiseBed.Length(); ++i) {
            // Cubing favours quiet: 0.5 becomes 0.125, so the crackle comes in bursts with near
            // silence between them.
            double level = std::pow(wander.At(double(i) / Rate), 3.0);
            c.noiseBed[i] += band.Process(c.random.Bipolar()) * float(level) * 0.6f;
        }
        for (int k = 0; k < 6; ++k) {
            // A zap may start as late as 1.95 s and last 0.08 s; what passes the 2 s mark folds
            // onto the start.
            double t = c.random.Range(0.0f, 1.95f);
            Noise(c.events, c.random, t, 0.08, Mode::HighPass, 2000.0, 2000.0, 0.0, 0.8, 0.6f, Shape{0.0005, 0.015});
        }
    });
    add("SOUND_FIRE_FLAMETHROWER", "flame-thrower tower firing: a roaring flame", true, 2.0, Medium, [](Canvas& c) {
        Wander wander(c.random, 6.0);
        StateVariableFilter low(Mode::LowPass, Rate, 800.0, 0.7);
        StateVariableFilter roar(Mode::BandPass, Rate, 300.0, 1.2);
        for (std::size_t i = 0; i < c.noiseBed.Length(); ++i) {
            double level = 0.6 + 0.4 * wander.At(double(i) / Rate);
            // One noise value feeds both filters, so the hiss and the roar are two bands of the
            // same flame and not two separate sources.
            float n = c.random.Bipolar();
            c.noiseBed[i] += (low.Process(n) * 0.8f + roar.Process(n) * 0.8f) * float(level);
        }
        for (int k = 0; k < 24; ++k) {
            double t = c.random.Range(0.0f, 1.98f);
            Noise(c.events, c.random, t, 0.02, Mode::BandPass, 3000.0, 3000.0, 0.0, 2.0, c.random.Range(0.05f, 0.15f),
                  Shape{0.0005, 0.003});
        }
    });
    add("SOUND_FIRE_NITROGEN", "nitrogen tower firing: a frosty hiss", true, 2.0, Quiet, [](Canvas& c) {
        Wander wander(c.random, 3.0);
        StateVariableFilter high(Mode::HighPass, Rate, 2500.0, 0.7);
        StateVariableFilter band(Mode::BandPass, Rate, 5500.0, 1.5);
        StateVariableFilter soften(Mode::LowPass, Rate, 8000.0, 0.6);
        for (std::size_t i = 0; i < c.noiseBed.Length(); ++i) {
            double level = 0.75 + 0.25 * wander.At(double(i) / Rate);
            float n = c.random.Bipolar();
            c.noiseBed[i] += soften.Process(high.Process(n) * 0.35f + band.Process(n) * 0.5f) * float(level);
        }
        Oscillator a(Wave::Sine, Rate), b(Wave::Sine, Rate);
        double fa = c.Snap(3520.0), fb = c.Snap(4186.0), shimmer = c.Snap(5.0);
        for (std::size_t i = 0; i < c.toneBed.Length(); ++i) {
            double t = double(i) / Rate;
            // One tone gets trem and the other 1 - trem, so they trade places five times a second
            // while their gains add up to 1.
            double trem = 0.5 + 0.5 * std::sin(TwoPi * shimmer * t);
            c.toneBed[i] += float((a.Next(fa) * trem + b.Next(fb) * (1.0 - trem)) * 0.025);
        }
    });
    add("SOUND_LIGHTNING_CRACK", "a lightning strike's crack and rumble", false, 1.4, Loud, [](Canvas& c) {
        Noise(c.events, c.random, 0.0, 0.15, Mode::HighPass, 1500.0, 1500.0, 0.0, 0.7, 1.0f, Shape{0.0005, 0.02});
        // The weaker cracks follow at uneven gaps of 40, 50 and 60 ms, while the rumble swells in
        // beneath them.
        const double restrikes[] = {0.04, 0.09, 0.15};
        for (double t : restrikes)
            Noise(c.events, c.random, t, 0.08, Mode::HighPass, 1800.0, 1800.0, 0.0, 0.7, 0.5f, Shape{0.0005, 0.012});
        Boom(c.events, 0.01, 80.0, 40.0, 0.1, 0.4, 0.5f);
        Noise(c.events, c.random, 0.02, 1.2, Mode::LowPass, 400.0, 150.0, 0.8, 0.7, 0.5f, Shape{0.05, 0.35});
        AddRoom(c.events, 0.7f, 0.3f);
    });

    // Launches.
    add("SOUND_LAUNCH_MISSLE", "rocket launch: ignition and a rising whoosh", false, 1.3, Medium, [](Canvas& c) {
        Boom(c.events, 0.0, 200.0, 90.0, 0.02, 0.04, 0.6f);
        Noise(c.events, c.random, 0.0, 1.2, Mode::BandPass, 600.0, 2500.0, 0.6, 0.9, 0.9f, Shape{0.03, 0.35});
        Noise(c.events, c.random, 0.0, 0.8, Mode::HighPass, 4000.0, 4000.0, 0.0, 0.7, 0.15f, Shape{0.02, 0.2});
    });
    add("SOUND_LAUNCH_MORTAL", "mortar thump", false, 0.7, Loud, [](Canvas& c) {
        Boom(c.events, 0.0, 90.0, 45.0, 0.03, 0.15, 1.0f);
        Tone(c.events, 0.0, 0.4, 190.0, 170.0, 0.1, Wave::Sine, 0.3f, Shape{0.001, 0.08});
        Noise(c.events, c.random, 0.0, 0.1, Mode::LowPass, 1000.0, 1000.0, 0.0, 0.7, 0.4f, Shape{0.0008, 0.03});
        Noise(c.events, c.random, 0.0, 0.2, Mode::BandPass, 420.0, 380.0, 0.1, 5.0, 0.5f, Shape{0.002, 0.05});
    });
    add("SOUND_LAUNCH_TORNADO", "tornado shell launched: a swirling whoosh", false, 1.7, Medium, [](Canvas& c) {
        StateVariableFilter band(Mode::BandPass, Rate, 300.0, 1.5);
        std::size_t count = std::size_t(1.6 * Rate);
        for (std::size_t i = 0; i < count; ++i) {
            double t = double(i) / Rate;
            // The second glide starts at the 1800 Hz where the first ends, so the cutoff turns
            // without a jump, and the two together last the full 1.6 s.
            double centre = t < 0.6 ? Glide(300.0, 1800.0, t, 0.6) : Glide(1800.0, 600.0, t - 0.6, 1.0);
            band.Set(centre, 1.5);
            // Climbs to 1 at 0.5 s, then decays. The max holds the exponent at 0 until then, so
            // the two factors don't work against each other.
            double swell = std::min(1.0, t / 0.5) * std::exp(-std::max(0.0, t - 0.5) / 0.4);
            double swirl = 0.7 + 0.3 * std::sin(TwoPi * 7.0 * t);
            c.events[i] += band.Process(c.random.Bipolar()) * float(swell * swirl) * 1.2f;
        }
    });
    add("SOUND_LAUNCH_BOMB", "bombs dropped: a falling whistle", false, 1.5, Quiet, [](Canvas& c) {
        // The whistle swells for 0.4 s, holds until 1.0 s and then fades while its pitch is still
        // falling. The noise below uses the same shape and so stays under it.
        Tone(c.events, 0.0, 1.45, 2200.0, 900.0, 1.4, Wave::Sine, 0.5f, Shape{0.4, 0.5, 0.6}, 0.0, 5.0, 0.003);
        Noise(c.events, c.random, 0.0, 1.45, Mode::BandPass, 2500.0, 1000.0, 1.4, 2.0, 0.1f, Shape{0.4, 0.5, 0.6});
    });
    add("SOUND_LAUNCH_NUCLEAR", "nuclear missile launch: a long, heavy roar", false, 2.2, Medium, [](Canvas& c) {
        Boom(c.events, 0.0, 120.0, 50.0, 0.05, 0.2, 0.8f);
        Noise(c.events, c.random, 0.0, 2.0, Mode::LowPass, 1200.0, 2200.0, 1.5, 0.8, 0.9f, Shape{0.15, 0.5, 0.9});
        Noise(c.events, c.random, 0.0, 2.0, Mode::LowPass, 180.0, 180.0, 0.0, 0.7, 0.6f, Shape{0.1, 0.6, 0.8});
    });
    add("SOUND_LAUNCH_NAPALM", "napalm ignites: a deep woomph and flames", false, 1.3, Loud, [](Canvas& c) {
        // The cutoff opens upwards within 0.12 s, the reverse of Blast, so this swells into flame
        // instead of cracking.
        Noise(c.events, c.random, 0.0, 1.2, Mode::LowPass, 200.0, 2500.0, 0.12, 0.8, 1.0f, Shape{0.03, 0.35});
        Boom(c.events, 0.0, 90.0, 60.0, 0.05, 0.2, 0.6f);
        Crackle(c.events, c.random, 0.1, 1.0, 50.0, 0.2f, 3000.0);
    });
    add("SOUND_LAUNCH_MINE", "mine laid and armed: a click and a beep", false, 0.35, Soft, [](Canvas& c) {
        Metal(c.events, c.random, 0.0, 2400.0, 0.015, 0.5f);
        Boom(c.events, 0.0, 200.0, 120.0, 0.01, 0.03, 0.4f);
        Tone(c.events, 0.12, 0.08, 1800.0, 1800.0, 0.0, Wave::Sine, 0.35f, Shape{0.003, 1.0, 0.05});
    });
    add("SOUND_LIGHTNING_FIREBALL", "the lightning fireball's crackling hum (loop)", true, 2.0, Medium, [](Canvas& c) {
        Oscillator a(Wave::Sine, Rate), b(Wave::Triangle, Rate);
        double fa = c.Snap(60.0), fb = c.Snap(180.0), pulse = c.Snap(4.0);
        for (std::size_t i = 0; i < c.toneBed.Length(); ++i) {
            double t = double(i) / Rate;
            double am = 0.7 + 0.3 * std::sin(TwoPi * pulse * t);
            c.toneBed[i] += float((0.5 * a.Next(fa) + 0.15 * b.Next(fb)) * am);
        }
        StateVariableFilter low(Mode::LowPass, Rate, 400.0, 0.7);
        for (std::size_t i = 0; i < c.noiseBed.Length(); ++i) c.noiseBed[i] += low.Process(c.random.Bipolar()) * 0.5f;
        // These sparks go to the events and not to the noise bed, because their tails should fold
        // round the seam rather than be cross-faded.
        for (int k = 0; k < 10; ++k) {
            double t = c.random.Range(0.0f, 1.95f);
            Noise(c.events, c.random, t, 0.06, Mode::HighPass, 2200.0, 2200.0, 0.0, 0.8, 0.35f, Shape{0.0005, 0.01});
        }
    });

    // Explosions.
    add("SOUND_EXPLOSION_SMALL", "small explosion: a missile's hit", false, 1.0, Loud, [](Canvas& c) {
        Blast(c.events, c.random, 0.0, 0.8);
        AddRoom(c.events, 0.5f, 0.25f);
    });
    add("SOUND_EXPLOSION_MEDIUM", "medium explosion: a mortar shell or a mine", false, 1.6, Loud, [](Canvas& c) {
        Blast(c.events, c.random, 0.0, 1.4);
        AddRoom(c.events, 0.6f, 0.3f);
    });
    add("SOUND_EXPLOSION_HEAVY", "heavy explosion: an air-strike bomb", false, 2.4, Loud, [](Canvas& c) {
        Blast(c.events, c.random, 0.0, 2.2);
        // Blast's own roar closes down quickly, so this steady low layer carries the rumble on
        // beneath it.
        Noise(c.events, c.random, 0.0, 2.0, Mode::LowPass, 120.0, 120.0, 0.0, 0.7, 0.5f, Shape{0.02, 0.7});
        AddRoom(c.events, 0.7f, 0.3f);
    });
    add("SOUND_EXPLOSION_EMP", "EMP bomb: an electric burst and power-down", false, 1.6, Medium, [](Canvas& c) {
        Boom(c.events, 0.0, 80.0, 40.0, 0.05, 0.3, 0.7f);
        Oscillator buzz(Wave::Saw, Rate);
        StateVariableFilter band(Mode::BandPass, Rate, 3000.0, 1.5);
        std::size_t count = std::size_t(1.2 * Rate);
        for (std::size_t i = 0; i < count; ++i) {
            double t = double(i) / Rate;
            band.Set(Glide(3000.0, 400.0, t, 1.0), 1.5);
            // Pitch and cutoff fall together over the first second, which makes the burst sound
            // like something losing power; after that Glide holds both at their lowest values.
            double x = band.Process(buzz.Next(Glide(60.0, 30.0, t, 1.0)));
            c.events[i] += float(x * std::exp(-t / 0.35) * std::min(1.0, t / 0.002)) * 0.7f;
        }
        Crackle(c.events, c.random, 0.0, 0.9, 150.0, 0.35f, 4500.0);
        Tone(c.events, 0.0, 1.2, 1800.0, 100.0, 1.1, Wave::Sine, 0.2f, Shape{0.005, 0.4});
        AddRoom(c.events, 0.6f, 0.3f);
    });
    add("SOUND_EXPLOSION_NUCLEAR", "nuclear blast: a huge boom and a long rumble", false, 4.8, Loud, [](Canvas& c) {
        Blast(c.events, c.random, 0.0, 3.5);
        // The blast at size 3.5 already starts near 59 Hz; this lower and longer sine goes on
        // after it has faded.
        Boom(c.events, 0.0, 55.0, 25.0, 0.3, 0.8, 0.7f);
        Noise(c.events, c.random, 0.0, 4.5, Mode::LowPass, 160.0, 90.0, 3.0, 0.7, 0.7f, Shape{0.05, 1.3, 0.5});
        Crackle(c.events, c.random, 0.2, 2.5, 40.0, 0.2f, 1800.0);
        AddRoom(c.events, 0.85f, 0.35f);
    });
    add("SOUND_EXPLOSION_TORNADO", "a tornado dying away", false, 1.3, Medium, [](Canvas& c) {
        Noise(c.events, c.random, 0.0, 1.2, Mode::BandPass, 1500.0, 300.0, 1.0, 1.5, 1.0f, Shape{0.05, 0.35});
        Boom(c.events, 0.0, 100.0, 60.0, 0.05, 0.12, 0.4f);
    });
    add("SOUND_EXPLOSION_FIREBALL", "the lightning fireball bursts", false, 1.5, Loud, [](Canvas& c) {
        Noise(c.events, c.random, 0.0, 0.12, Mode::HighPass, 1600.0, 1600.0, 0.0, 0.7, 0.9f, Shape{0.0005, 0.018});
        Noise(c.events, c.random, 0.05, 0.08, Mode::HighPass, 1800.0, 1800.0, 0.0, 0.7, 0.4f, Shape{0.0005, 0.012});
        Boom(c.events, 0.0, 100.0, 45.0, 0.05, 0.25, 0.8f);
        Noise(c.events, c.random, 0.0, 1.2, Mode::LowPass, 2500.0, 300.0, 0.5, 0.7, 0.6f, Shape{0.01, 0.3});
        AddRoom(c.events, 0.6f, 0.3f);
    });
    // The figures passed to Wreck are the size, the number of clanks and their pitch, then the
    // switches for glass, sparks and a second blast.
    add("SOUND_EXPLOSION_CAR_1", "a light vehicle's wreck: blast, glass and metal", false, 1.8, Loud,
        [](Canvas& c) { Wreck(c, 1.2, 3, 1400.0, true, false, false); });
    add("SOUND_EXPLOSION_CAR_2", "a light vehicle's wreck, second take", false, 1.8, Loud,
        [](Canvas& c) { Wreck(c, 1.0, 4, 1700.0, true, false, false); });
    add("SOUND_EXPLOSION_TANK_1", "a tank's wreck: heavy blast, ammunition cooking off", false, 2.6, Loud,
        [](Canvas& c) { Wreck(c, 1.9, 3, 600.0, false, false, true); });
    add("SOUND_EXPLOSION_TANK_2", "a tank's wreck, second take", false, 2.6, Loud,
        [](Canvas& c) { Wreck(c, 2.1, 4, 500.0, false, false, true); });
    add("SOUND_EXPLOSION_MECH_1", "a robot's wreck: blast, sparks, dying servo", false, 2.2, Loud,
        [](Canvas& c) { Wreck(c, 1.5, 3, 1000.0, false, true, false); });
    add("SOUND_EXPLOSION_MECH_2", "a robot's wreck, second take", false, 2.2, Loud,
        [](Canvas& c) { Wreck(c, 1.3, 4, 1200.0, false, true, false); });
    add("SOUND_EXPLOSION_SOLDIER_1", "a muffled pop (kept for soldiers)", false, 0.7, Medium, [](Canvas& c) {
        Boom(c.events, 0.0, 140.0, 70.0, 0.02, 0.1, 0.8f);
        Noise(c.events, c.random, 0.0, 0.4, Mode::LowPass, 1500.0, 500.0, 0.2, 0.7, 0.5f, Shape{0.002, 0.1});
    });

    // Strikes.
    add("SOUND_AIRCRAFT_FLYBY", "aircraft passing over for an air strike", false, 3.6, Medium, [](Canvas& c) {
        StateVariableFilter band(Mode::BandPass, Rate, 2500.0, 0.9);
        Oscillator whine(Wave::Sine, Rate);
        std::size_t count = std::size_t(3.5 * Rate);
        for (std::size_t i = 0; i < count; ++i) {
            double t = double(i) / Rate;
            // A bell curve that is 1 at 1.4 s and about 0.37 at 0.7 s to either side. Together
            // with the falling pitch it gives the impression of something passing by.
            double closeness = std::exp(-std::pow((t - 1.4) / 0.7, 2.0));
            band.Set(Glide(2500.0, 700.0, t, 3.0), 0.9);
            double roar = band.Process(c.random.Bipolar());
            double tone = whine.Next(Glide(1200.0, 600.0, t, 2.5)) * 0.15;
            // Two straight ramps, the later one reaching 0 at 3.5 s, where the loop ends. They are
            // needed because closeness is given a floor of 0.15 and wouldn't silence the ends.
            double fade = std::min(1.0, t / 0.2) * std::min(1.0, (3.5 - t) / 0.5);
            c.events[i] += float((roar + tone) * (0.15 + closeness) * fade) * 0.8f;
        }
    });
    add("SOUND_BLACKHOLE_1", "black hole swallowing: a falling warp", false, 1.7, Medium, [](Canvas& c) {
        Oscillator osc(Wave::Sine, Rate);
        std::size_t count = std::size_t(1.5 * Rate);
        for (std::size_t i = 0; i < count; ++i) {
            double t = double(i) / Rate;
            // The wobble deepens with time, from nothing to 12% at 1.5 s, as the pitch sinks.
            double wobble = 1.0 + 0.08 * t * std::sin(TwoPi * 9.0 * t);
            double env = std::min(1.0, t / 0.05) * (t > 1.2 ? std::max(0.0, 1.0 - (t - 1.2) / 0.3) : 1.0);
            c.events[i] += osc.Next(Glide(600.0, 60.0, t, 1.3) * wobble) * float(env) * 0.6f;
        }
        // The long attack and short decay turn the usual shape round: the noise swells for 0.9 s
        // and then collapses, just before the boom.
        Noise(c.events, c.random, 0.0, 1.3, Mode::LowPass, 2000.0, 300.0, 1.2, 0.8, 0.4f, Shape{0.9, 0.08});
        Boom(c.events, 1.15, 90.0, 40.0, 0.05, 0.15, 0.7f);
        AddRoom(c.events, 0.7f, 0.35f);
    });
    add("SOUND_BLACKHOLE_2", "black hole releasing: a rising warp", false, 1.7, Medium, [](Canvas& c) {
        Oscillator osc(Wave::Sine, Rate);
        std::size_t count = std::size_t(1.4 * Rate);
        for (std::size_t i = 0; i < count; ++i) {
            double t = double(i) / Rate;
            // The counterpart of the first warp: the wobble starts at 8.4% and shrinks to nothing
            // as the pitch rises.
            double wobble = 1.0 + 0.06 * (1.4 - t) * std::sin(TwoPi * 9.0 * t);
            double env = std::min(1.0, t / 0.2) * std::exp(-std::max(0.0, t - 0.9) / 0.2);
            c.events[i] += osc.Next(Glide(60.0, 700.0, t, 1.1) * wobble) * float(env) * 0.6f;
        }
        Noise(c.events, c.random, 0.0, 1.2, Mode::BandPass, 300.0, 2500.0, 1.0, 1.0, 0.4f, Shape{0.6, 0.2});
        Noise(c.events, c.random, 1.0, 0.2, Mode::HighPass, 1500.0, 1500.0, 0.0, 0.7, 0.3f, Shape{0.001, 0.02});
        AddRoom(c.events, 0.7f, 0.35f);
    });

    // Enemies' running sounds (loops).
    add("SOUND_ENGINE_CAR", "a light vehicle's engine", true, 1.5, Quiet, [](Canvas& c) {
        EngineHum(c, 40.0, 500.0, 0.5f);
        StateVariableFilter low(Mode::LowPass, Rate, 300.0, 0.7);
        for (std::size_t i = 0; i < c.noiseBed.Length(); ++i) c.noiseBed[i] += low.Process(c.random.Bipolar()) * 0.3f;
    });
    add("SOUND_ENGINE_TANK", "a tank's engine and clattering tracks", true, 2.0, Quiet, [](Canvas& c) {
        EngineHum(c, 30.0, 300.0, 0.6f);
        StateVariableFilter low(Mode::LowPass, Rate, 200.0, 0.7);
        for (std::size_t i = 0; i < c.noiseBed.Length(); ++i) c.noiseBed[i] += low.Process(c.random.Bipolar()) * 0.4f;
        // Sixteen clanks 0.125 s apart make exactly 2 s, so the tracks keep an even beat over the
        // seam while the random pitch hides the repetition.
        for (int k = 0; k < 16; ++k) Metal(c.events, c.random, k * 0.125, c.random.Range(1500.0f, 2500.0f), 0.008, 0.12f);
    });
    add("SOUND_ENGINE_MECH", "a robot walking: servos and footfalls", true, 2.0, Quiet, [](Canvas& c) {
        for (int k = 0; k < 2; ++k) {
            // Steps at 0 and 1 s in a 2 s loop keep an even pace from one round to the next. The
            // servo runs from 0.3 to 0.75 s, between the footfalls.
            double t = k * 1.0;
            Boom(c.events, t, 110.0, 60.0, 0.02, 0.08, 0.7f);
            Metal(c.events, c.random, t + 0.01, 800.0, 0.03, 0.25f);
            Buzz(c.events, t + 0.3, 0.45, 300.0, 520.0, 0.4, 1500.0, 0.15f, Shape{0.05, 0.15, 0.2});
        }
        StateVariableFilter low(Mode::LowPass, Rate, 250.0, 0.7);
        for (std::size_t i = 0; i < c.noiseBed.Length(); ++i) c.noiseBed[i] += low.Process(c.random.Bipolar()) * 0.15f;
    });
    add("SOUND_ENGINE_AIR", "an aircraft's rotor and drone", true, 1.0, Quiet, [](Canvas& c) {
        Oscillator drone(Wave::Triangle, Rate);
        double fd = c.Snap(90.0);
        for (std::size_t i = 0; i < c.toneBed.Length(); ++i) c.toneBed[i] += drone.Next(fd) * 0.15f;
        StateVariableFilter band(Mode::BandPass, Rate, 900.0, 0.8);
        // Fitted to the loop although it shapes noise: the beats beyond the loop's end then
        // coincide with those at its start, and the cross-fade doesn't blur them.
        double chop = c.Snap(18.0);
        for (std::size_t i = 0; i < c.noiseBed.Length(); ++i) {
            double t = double(i) / Rate;
            // The cube narrows the sine into short beats: the midpoint 0.5 drops to 0.125.
            double blade = std::pow(0.5 + 0.5 * std::sin(TwoPi * chop * t), 3.0);
            c.noiseBed[i] += band.Process(c.random.Bipolar()) * float(0.2 + blade) * 0.6f;
        }
    });
    add("SOUND_ENGINE_SHIP", "a ship's diesel and the wash of water", true, 2.0, Quiet, [](Canvas& c) {
        EngineHum(c, 25.0, 250.0, 0.5f);
        Wander wander(c.random, 1.5);
        StateVariableFilter low(Mode::LowPass, Rate, 1200.0, 0.7);
        for (std::size_t i = 0; i < c.noiseBed.Length(); ++i) {
            // The wandering level doesn't repeat with the loop; the cross-fade of the noise bed
            // covers the difference at the seam.
            c.noiseBed[i] += low.Process(c.random.Bipolar()) * float(0.1 + 0.25 * wander.At(double(i) / Rate));
        }
    });

    // Level events.
    add("SOUND_WAVE_START", "a wave begins: a war horn", false, 2.0, Medium, [](Canvas& c) {
        // Two notes in the ratio 2 to 3. Each pass builds its own oscillators and filter and
        // starts at time 0, so the notes sound together.
        for (double f : {110.0, 165.0}) {
            Oscillator a(Wave::Saw, Rate), b(Wave::Saw, Rate, 0.37);
            StateVariableFilter low(Mode::LowPass, Rate, 400.0, 0.8);
            std::size_t count = std::size_t(1.8 * Rate);
            for (std::size_t i = 0; i < count; ++i) {
                double t = double(i) / Rate;
                // The horn starts 3% flat and slides up to pitch, as a player's attack does.
                double scoop = 1.0 - 0.03 * std::exp(-t / 0.08);
                double vib = 1.0 + 0.004 * std::sin(TwoPi * 5.0 * t) * std::min(1.0, t / 0.6);
                double env = std::min(1.0, t / 0.15) * (t > 1.3 ? std::max(0.0, 1.0 - (t - 1.3) / 0.45) : 1.0);
                // The cutoff follows the level, from 300 Hz at silence to 1700 Hz at full, so the
                // horn is brightest when loudest.
                low.Set(300.0 + 1400.0 * env, 0.8);
                // The saws sit 0.2% below and above the note, which gives a slow beating instead
                // of one static tone.
                double x = a.Next(f * scoop * vib * 0.998) + b.Next(f * scoop * vib * 1.002);
                c.events[i] += low.Process(float(x)) * float(env) * 0.35f;
            }
        }
        AddRoom(c.events, 0.75f, 0.4f);
    });
    add("SOUND_AIR_RAID", "air raid ahead: a siren rising and falling", false, 4.2, Soft, [](Canvas& c) {
        Oscillator a(Wave::Sine, Rate), b(Wave::Sine, Rate), d(Wave::Sine, Rate);
        std::size_t count = std::size_t(4.0 * Rate);
        for (std::size_t i = 0; i < count; ++i) {
            double t = double(i) / Rate;
            // Rises for 1.6 s, stays at 900 Hz until 2.4 s and falls for 1.6 s. The parts meet at
            // 900 Hz, so the pitch never jumps.
            double f = t < 1.6 ? Glide(300.0, 900.0, t, 1.6) : t < 2.4 ? 900.0 : Glide(900.0, 300.0, t - 2.4, 1.6);
            double env = std::min(1.0, t / 0.3) * std::min(1.0, (4.0 - t) / 0.5);
            double x = a.Next(f) + 0.3 * b.Next(2.0 * f) + 0.1 * d.Next(3.0 * f);
            c.events[i] += float(x * env) * 0.4f;
        }
        AddRoom(c.events, 0.7f, 0.25f);
    });
    add("SOUND_COUNTDOWN", "countdown beep, one a second", false, 0.2, Soft, [](Canvas& c) {
        // Full level until 0.123 s, then a quick fall; the end ramp closes what is left at 0.18 s.
        Tone(c.events, 0.0, 0.18, 880.0, 880.0, 0.0, Wave::Sine, 0.6f, Shape{0.003, 0.03, 0.12});
        Tone(c.events, 0.0, 0.18, 1760.0, 1760.0, 0.0, Wave::Sine, 0.12f, Shape{0.003, 0.02, 0.1});
    });
    add("SOUND_COUNTDOWN_LAST", "the countdown's last, higher beep", false, 0.5, Soft, [](Canvas& c) {
        Tone(c.events, 0.0, 0.48, 1320.0, 1320.0, 0.0, Wave::Sine, 0.6f, Shape{0.003, 0.1, 0.3});
        Tone(c.events, 0.0, 0.48, 2640.0, 2640.0, 0.0, Wave::Sine, 0.1f, Shape{0.003, 0.08, 0.25});
    });
    return e;
}

// The table is built on the first call and kept, so the references returned stay valid and later
// calls cost nothing.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = MakeEntries();
    return entries;
}

}  // namespace

const std::vector<EffectSynth::Recipe>& EffectSynth::Recipes() {
    // Copies the public part of each row once, in table order.
    static const std::vector<Recipe> recipes = [] {
        std::vector<Recipe> list;
        for (const Entry& e : Entries()) list.push_back(e.recipe);
        return list;
    }();
    return recipes;
}

// Returns an empty, default-made buffer for a name that isn't in the table. Each call draws the
// effect again from nothing, so callers that need it often should keep the result.
SoundBuffer EffectSynth::Make(const std::string& name) {
    for (const Entry& e : Entries()) {
        if (e.recipe.name != name) continue;
        // For a loop the row's seconds are also passed as the loop length; 0 marks a one-shot and
        // makes Snap leave frequencies alone.
        Canvas canvas(name, e.seconds, e.recipe.loop ? e.seconds : 0.0);
        e.draw(canvas);
        return e.recipe.loop ? FinishLoop(canvas, e.loudness) : FinishOneShot(canvas, e.loudness);
    }
    return {};
}
