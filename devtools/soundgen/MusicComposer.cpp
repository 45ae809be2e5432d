/*
 * Synthesises whole pieces of music as sample buffers, with no recorded material: endless loops
 * from a MusicStyle, and short victory and defeat pieces from notes written out in code. For a
 * loop, LoopWriter adds notes and drum hits bar by bar into one buffer per layer, mixes these
 * through a reverb, folds the tail back into the start, and Master then sets the level.
 * PieceWriter collects explicit notes the same way, but its Finish does the mixing, the mastering
 * and the final trim and fades itself. Each writer owns a random generator made from the piece's
 * name and hands it to the instruments and drums, so the order of the calls is part of the result.
 * Buffers are made longer than the music, because notes and reverb ring on after the last beat.
 */
#include "devtools/soundgen/MusicComposer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "devtools/soundgen/Drums.h"
#include "devtools/soundgen/Limiter.h"
#include "devtools/soundgen/Reverb.h"
#include "devtools/soundgen/StateVariableFilter.h"
#include "devtools/soundgen/SynthRandom.h"

namespace {

using Kind = Instrument::Kind;
using Scale = MusicStyle::Scale;
using Mood = MusicStyle::Mood;

// Extra room after the last bar of a loop for releases and reverb. Mix folds it back into the
// start, so it adds nothing to the finished length.
constexpr double TailSeconds = 6.0;

// Semitones above the tonic for the seven degrees of a scale. Each table needs exactly seven
// rising entries below 12, since DegreeToMidi adds the octaves itself.
const std::array<int, 7>& Steps(Scale scale) {
    static const std::array<int, 7> major = {0, 2, 4, 5, 7, 9, 11};
    static const std::array<int, 7> minor = {0, 2, 3, 5, 7, 8, 10};
    static const std::array<int, 7> harmonic = {0, 2, 3, 5, 7, 8, 11};
    static const std::array<int, 7> dorian = {0, 2, 3, 5, 7, 9, 10};
    static const std::array<int, 7> mixolydian = {0, 2, 4, 5, 7, 9, 10};
    static const std::array<int, 7> phrygian = {0, 1, 3, 5, 7, 8, 10};
    switch (scale) {
        case Scale::Major: return major;
        case Scale::Minor: return minor;
        case Scale::HarmonicMinor: return harmonic;
        case Scale::Dorian: return dorian;
        case Scale::Mixolydian: return mixolydian;
        case Scale::Phrygian: return phrygian;
    }
    return minor;
}

// Division that rounds down for negative a, given a positive b. Plain integer division would put
// degree -1 in octave 0 and leave a negative table index; here FloorDiv(-1, 7) is -1 and
// FloorDiv(-8, 7) is -2.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The pitch of a scale degree (0 = tonic, 7 = tonic an octave up, negative below).
int DegreeToMidi(int root, Scale scale, int degree) {
    // Taking the octaves off leaves an index from 0 to 6. Degree -1 in Minor gives octave -1 and
    // index 6, so the pitch is root + 10 - 12, two semitones under the tonic.
    int octave = FloorDiv(degree, 7);
    return root + Steps(scale)[std::size_t(degree - 7 * octave)] + 12 * octave;
}

// Moves a pitch by octaves into [low, low + 12).
int IntoRange(int midi, int low) {
    while (midi < low) midi += 12;
    while (midi >= low + 12) midi -= 12;
    return midi;
}

// A layer of the mix: its own sound, how loud it sits, and how much of it goes to the room.
struct Bus {
    SoundBuffer sound;
    float gain = 1.0f;
    // Applied on top of the gain, so turning a bus down also turns down its share of the reverb.
    float send = 0.3f;
};

// The values index LoopWriter's bus array and BusCount is its size, so a new bus goes before
// BusCount and gets its gain and send in the constructor.
enum BusId { PadBus, BassBus, ArpBus, LeadBus, HarmonyBus, OstinatoBus, DrumBus, BusCount };

// What plays in one four-bar phrase.
struct Section {
    bool arp = true;
    bool lead = false;
    bool harmony = false;
    bool ostinato = false;
    int drums = 1;  // 0 none, 1 kick and hats, 2 everything
    bool crash = false;
    bool fill = false;
    bool variation = false;  // the melody's second theme, softer
    // Replaces the style's own bass line with one held root per bar.
    bool wholeBass = false;
};

// Anything but the three letters is a rest: the zero makes DrumsOf skip the step.
float VelocityOf(char c) {
    switch (c) {
        case 'X': return 1.0f;
        case 'x': return 0.75f;
        case 'o': return 0.45f;
        default: return 0.0f;
    }
}

struct DrumLine {
    Drums::Kind kind;
    // DrumsOf reads all sixteen characters without checking the length, so a shorter string would
    // be read past its end.
    const char* steps;  // sixteen steps of a bar: X loud, x normal, o soft, . rest
    bool light;         // plays in the light sections too
};

std::vector<DrumLine> GrooveLines(MusicStyle::Groove groove) {
    using D = Drums::Kind;
    using G = MusicStyle::Groove;
    switch (groove) {
        case G::None: return {};
        case G::Pulse:
            return {{D::Kick, "x.......o.......", true}, {D::Rim, "....o.......o...", false},
                    {D::Shaker, "o.o.o.o.o.o.o.oo", true}};
        case G::March:
            return {{D::Kick, "X.......X.......", true}, {D::Snare, "x..ox.o.x..ox.oo", false},
                    {D::HatClosed, "o...o...o...o...", true}};
        case G::Drive:
            return {{D::Kick, "X..x..x.X..x....", true}, {D::Snare, "....X.......X...", false},
                    {D::HatClosed, "x.o.x.o.x.o.x.oo", true}};
        case G::Gallop:
            return {{D::Kick, "X.xX..x.X.xX..x.", true}, {D::Snare, "....X.......X...", false},
                    {D::HatClosed, "xoxoxoxoxoxoxoxo", true}};
        case G::Tension:
            return {{D::Taiko, "X.....x.X.......", true}, {D::TomLow, "..........o..o..", false},
                    {D::HatClosed, "o.o.o.o.o.o.o.o.", true}};
        case G::HalfTime:
            return {{D::Kick, "X.........x.....", true}, {D::Snare, "........X.......", false},
                    {D::HatClosed, "x.o.x.o.x.o.x.o.", true}};
        case G::Tribal:
            return {{D::Taiko, "X..x..X...x.X...", true}, {D::TomMid, "....o..o......o.", false},
                    {D::Shaker, "xoxoxoxoxoxoxoxo", true}};
    }
    return {};
}

struct Rhythm {
    int onset;     // sixteenths into the bar
    int duration;  // sixteenths
};

// Each inner list is one bar, its notes in order and ending by step 16. Onsets divisible by 4
// become chord tones in Melody and the others passing steps. The index is drawn from the list's
// size, so adding or reordering rhythms changes existing tunes.
const std::vector<std::vector<Rhythm>>& MelodyRhythms() {
    static const std::vector<std::vector<Rhythm>> rhythms = {
        {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}},
        {{0, 6}, {6, 2}, {8, 4}, {12, 4}},
        {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
        {{0, 8}, {8, 4}, {12, 4}},
        {{0, 3}, {3, 3}, {6, 2}, {8, 8}},
        {{2, 2}, {4, 4}, {8, 4}, {12, 2}, {14, 2}},
    };
    return rhythms;
}

// Rhythms for the fourth bar of a phrase. Each ends on a note of at least four sixteenths, which
// gives the closing root time to settle.
const std::vector<std::vector<Rhythm>>& CadenceRhythms() {
    static const std::vector<std::vector<Rhythm>> rhythms = {
        {{0, 4}, {4, 4}, {8, 8}},
        {{0, 12}, {12, 4}},
        {{0, 2}, {2, 2}, {4, 12}},
    };
    return rhythms;
}

// Writes one loop. Notes are added on top of what the buses already hold, so an object is good for
// a single Write.
class LoopWriter {
public:
    explicit LoopWriter(const MusicStyle& style)
        : style(style),
          random(SynthRandom::ForName("music/" + style.name)),
          sixteenth(60.0 / style.tempo / 4.0),
          bars(MusicComposer::LoopBars(style.tempo)) {
        loopSeconds = bars * 16 * sixteenth;
        // At tempo 120 a sixteenth lasts 0.125 s, so 16 bars make 32 s of loop and the buses hold
        // 38 s.
        auto length = std::size_t((loopSeconds + TailSeconds) * MusicComposer::SampleRate);
        for (Bus& bus : buses) bus.sound = SoundBuffer(MusicComposer::SampleRate, length);
        buses[PadBus].gain = 0.17f;
        buses[PadBus].send = 0.6f;
        buses[BassBus].gain = 0.32f;
        buses[BassBus].send = 0.05f;
        buses[ArpBus].gain = 0.2f;
        buses[ArpBus].send = 0.45f;
        buses[LeadBus].gain = 0.32f;
        buses[LeadBus].send = 0.4f;
        buses[HarmonyBus].gain = 0.13f;
        buses[HarmonyBus].send = 0.45f;
        buses[OstinatoBus].gain = 0.14f;
        buses[OstinatoBus].send = 0.3f;
        buses[DrumBus].gain = 0.55f;
        buses[DrumBus].send = 0.15f;
        // The melody's tonic is moved by octaves into 62 to 74, so styles in different keys keep
        // their leads in a similar register. A root of 45 with leadOctave 1 gives 57, which is
        // raised to 69.
        int lead = style.root + 12 * style.leadOctave;
        while (lead < 62) lead += 12;
        while (lead > 74) lead -= 12;
        leadRoot = lead;
    }

    SoundBuffer Write() {
        // LoopBars returns 4, 16 or 24, which makes one, four or six phrases.
        const int phrases = bars / 4;
        for (int p = 0; p < phrases; ++p) {
            Section s = SectionOf(p, phrases);
            for (int b = 0; b < 4; ++b) {
                int bar = p * 4 + b;
                Pad(bar);
                Bass(bar, s);
                if (s.arp) Arp(bar);
                if (s.ostinato && style.ostinato) Ostinato(bar);
                DrumsOf(bar, s, b == 3);
            }
            // The melody is written a phrase at a time because its line carries from bar to bar
            // and closes in the fourth.
            if (s.lead) Melody(p * 4, s);
        }
        return Mix();
    }

private:
    Section SectionOf(int phrase, int phrases) const {
        // Four phrases: A B C D; six: A B C D B C. The last flows back into A.
        static const char four[] = "ABCD";
        static const char six[] = "ABCDBC";
        // With a single phrase this picks A, the section without a melody.
        char kind = phrases == 6 ? six[phrase] : four[phrase % 4];
        Section s;
        bool quiet = style.mood == Mood::Calm || style.mood == Mood::Mystery;
        switch (kind) {
            case 'A':
                s.drums = style.mood == Mood::Mystery ? 0 : 1;
                s.ostinato = true;
                break;
            case 'B':
                s.lead = true;
                s.drums = 2;
                s.ostinato = true;
                s.fill = true;
                break;
            case 'C':
                s.lead = true;
                s.harmony = true;
                s.drums = 2;
                s.ostinato = true;
                s.crash = !quiet;
                s.fill = true;
                break;
            default:
                // The breakdown: thinner, but still pulsing and with a fill leading back to A.
                s.arp = false;
                s.lead = true;
                s.variation = true;
                s.drums = quiet ? 0 : 1;
                s.ostinato = true;
                s.wholeBass = true;
                s.fill = !quiet;
                break;
        }
        // Quiet moods stay at the light drum level even in B and C. Their fills still sound there,
        // only softer, because DrumsOf scales them by this level.
        if (quiet) s.drums = std::min(s.drums, 1);
        return s;
    }

    // The chord is a scale degree, not a pitch, and the progression repeats for as long as the
    // bars run. The list must not be empty, as its size is the divisor. Bass may ask for the bar
    // after the last one, which simply wraps.
    int Chord(int bar) const {
        return style.chords[std::size_t(bar) % style.chords.size()];
    }

    // Seconds from the start of the loop. At tempo 120, bar 2 and step 6 give (32 + 6) * 0.125 =
    // 4.75 s.
    double At(int bar, double step) const {
        return (bar * 16 + step) * sixteenth;
    }

    // Every pitched note of a loop passes through here. A small random change of velocity keeps
    // repeated notes from sounding identical, and the clamp keeps the result between 0.05 and 1.
    void Note(BusId bus, Kind kind, double start, double length, int midi, float velocity) {
        NoteEvent n;
        n.start = start;
        n.length = length;
        n.midi = midi;
        n.velocity = std::clamp(velocity * (1.0f + 0.06f * random.Bipolar()), 0.05f, 1.0f);
        Instrument::Render(kind, n, buses[bus].sound, random);
    }

    void Pad(int bar) {
        int chord = Chord(bar);
        for (int k = 0; k < 3; ++k) {
            // Every second scale degree stacks a triad, and each tone is then folded into 52 to 63
            // by itself. Chords therefore come out inverted but close together: 57, 60, 64 becomes
            // 57, 60, 52, and changes of chord move the voices little.
            int midi = IntoRange(DegreeToMidi(style.root, style.scale, chord + 2 * k), 52);
            // The extra 0.05 s overlaps the next bar's chord, so the bed has no gap at the bar
            // line.
            Note(PadBus, style.pad, At(bar, 0), 16 * sixteenth + 0.05, midi, 0.55f);
        }
    }

    void Bass(int bar, const Section& s) {
        int chord = Chord(bar);
        int root = IntoRange(DegreeToMidi(style.root, style.scale, chord), 33);
        // Taken from the unfolded pitches, because folding root and third separately could put the
        // third below the root. The result is 3 or 4 semitones, depending on scale and chord.
        int third = DegreeToMidi(style.root, style.scale, chord + 2) - DegreeToMidi(style.root, style.scale, chord);
        int nextRoot = IntoRange(DegreeToMidi(style.root, style.scale, Chord(bar + 1)), 33);
        struct Hit {
            // The interval is in semitones above the folded root, so 7 is a fifth and 12 an octave
            // in any scale.
            int onset, duration, interval;
        };
        std::vector<Hit> hits;
        using L = MusicStyle::BassLine;
        L line = s.wholeBass ? L::Whole : style.bassLine;
        switch (line) {
            case L::Whole: hits = {{0, 16, 0}}; break;
            case L::Half: hits = {{0, 8, 0}, {8, 8, 7}}; break;
            case L::Eighths:
                for (int k = 0; k < 8; ++k) hits.push_back({2 * k, 2, 0});
                break;
            case L::Octaves:
                for (int k = 0; k < 8; ++k) hits.push_back({2 * k, 2, k % 2 ? 12 : 0});
                break;
            case L::Drive:
                for (int k : {0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15}) hits.push_back({k, 1, 0});
                break;
            case L::Walk: {
                // The fourth beat leads to the next bar's root from a semitone away, on the side
                // the line comes from. From 33 to 38 the distance 5 becomes 4, so 37 is played
                // before 38; from 40 down to 35 it plays 36. Roots one semitone apart would leave
                // 0, a plain repeat of the root, so the fifth is used instead.
                int approach = nextRoot - root;
                approach = approach > 0 ? approach - 1 : approach + 1;
                if (approach == 0) approach = 7;
                hits = {{0, 4, 0}, {4, 4, third}, {8, 4, 7}, {12, 4, approach}};
                break;
            }
            case L::Syncopated: hits = {{0, 3, 0}, {3, 3, 0}, {6, 2, 7}, {8, 3, 0}, {11, 3, 12}, {14, 2, 7}}; break;
        }
        for (const Hit& h : hits) {
            float velocity = h.onset % 4 == 0 ? 0.9f : 0.7f;
            // Long notes are held to the next one; short ones are played a little detached.
            double legato = h.duration >= 8 ? 0.98 : 0.85;
            // The gate is at least a full sixteenth: a 2-step note is held for 1.7 steps, but a
            // 1-step note gets 1.0 rather than 0.85.
            double gate = std::max(1.0, h.duration * legato) * sixteenth;
            Note(BassBus, style.bass, At(bar, h.onset), gate, root + h.interval, velocity);
        }
    }

    // The chord's three tones within one octave from `low`, in rising order. The arpeggio patterns
    // rely on both the order and the count of three.
    std::vector<int> ChordTones(int bar, int low) const {
        int chord = Chord(bar);
        std::vector<int> tones;
        for (int k = 0; k < 3; ++k) tones.push_back(IntoRange(DegreeToMidi(style.root, style.scale, chord + 2 * k), low));
        std::sort(tones.begin(), tones.end());
        return tones;
    }

    void Arp(int bar) {
        using A = MusicStyle::Arpeggio;
        if (style.arpeggio == A::None) return;
        std::vector<int> tones = ChordTones(bar, style.arp == Kind::StringsShort ? 55 : 60);
        // Six rising tones over two octaves. The order holds because the three tones span less
        // than an octave: 60, 64, 67 continues with 72, 76, 79.
        std::vector<int> two = tones;
        for (int t : tones) two.push_back(t + 12);
        // The arpStep must not be zero. A step that does not divide 16 leaves a short rest before
        // the bar line: 3 gives five notes, on steps 0 to 12, and the figure starts again with the
        // next bar.
        int count = 16 / style.arpStep;
        // The broken order repeats with the chords, so the figure is remembered.
        SynthRandom order = SynthRandom::ForName(style.name + "/arp/" + std::to_string(bar % int(style.chords.size())));
        std::vector<int> shuffled = two;
        // A Fisher-Yates shuffle on its own generator, so it draws nothing from the shared one.
        for (std::size_t i = shuffled.size(); i > 1; --i) std::swap(shuffled[i - 1], shuffled[std::size_t(order.Below(int(i)))]);
        for (int k = 0; k < count; ++k) {
            int midi = 0;
            switch (style.arpeggio) {
                case A::Up: midi = two[std::size_t(k) % two.size()]; break;
                case A::UpDown: {
                    // The top and bottom tones appear once per cycle, so they are not struck twice
                    // at the turns. That makes the cycle ten notes long, and a bar of sixteen
                    // stops six notes into the second round.
                    static const int path[] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1};
                    midi = two[std::size_t(path[k % 10])];
                    break;
                }
                case A::Alberti: {
                    static const int path[] = {0, 2, 1, 2};
                    // Lowest, highest, middle, highest, with every second group of four an octave
                    // up. Note 5 is therefore the highest tone plus 12.
                    midi = tones[std::size_t(path[k % 4])] + (k / 4 % 2 ? 12 : 0);
                    break;
                }
                case A::Broken: midi = shuffled[std::size_t(k) % shuffled.size()]; break;
                case A::None: break;
            }
            int step = k * style.arpStep;
            float velocity = step % 4 == 0 ? 0.7f : 0.52f;
            Note(ArpBus, style.arp, At(bar, step), style.arpStep * sixteenth * 0.9, midi, velocity);
        }
    }

    void Ostinato(int bar) {
        int root = IntoRange(DegreeToMidi(style.root, style.scale, Chord(bar)), 45);
        // Semitones above a root between 45 and 56: only fifths and octaves, which leave the
        // chord's major or minor colour to the other layers. Each note fills 1.6 of its 2 steps,
        // so the pulse stays separated.
        static const int figure[] = {0, 0, 7, 0, 12, 0, 7, 0};
        for (int k = 0; k < 8; ++k) {
            Note(OstinatoBus, Kind::StringsShort, At(bar, 2 * k), 1.6 * sixteenth, root + figure[k], k % 2 ? 0.5f : 0.7f);
        }
    }

    void DrumsOf(int bar, const Section& s, bool lastOfPhrase) {
        if (s.drums == 0) return;
        const int rate = MusicComposer::SampleRate;
        bool fill = s.fill && lastOfPhrase;
        auto hit = [&](Drums::Kind kind, double step, float velocity) {
            // Each hit is rendered into a buffer of its own and then mixed in at its start time.
            // It may ring past the bar, or past the loop's end into the tail.
            SoundBuffer one = Drums::Hit(kind, rate, velocity, random);
            buses[DrumBus].sound.Mix(one, buses[DrumBus].sound.IndexAt(At(bar, step)));
        };
        for (const DrumLine& line : GrooveLines(style.groove)) {
            if (s.drums == 1 && !line.light) continue;
            for (int step = 0; step < 16; ++step) {
                // The fill takes the place of the groove on the last beat, steps 12 to 15.
                if (fill && step >= 12) continue;
                float v = VelocityOf(line.steps[step]);
                if (s.drums == 1) v *= 0.8f;
                if (v > 0.0f) hit(line.kind, step, v * (1.0f + 0.05f * random.Bipolar()));
            }
        }
        if (fill) {
            const Drums::Kind toms[] = {Drums::Kind::TomHigh, Drums::Kind::TomHigh, Drums::Kind::TomMid, Drums::Kind::TomLow};
            // The four toms grow from 0.6 to 0.9 in the full sections. At the light level the last
            // one is 0.9 * 0.75 = 0.675.
            float level = s.drums == 2 ? 1.0f : 0.75f;
            for (int k = 0; k < 4; ++k) hit(toms[k], 12 + k, (0.6f + 0.1f * k) * level);
        }
        // Phrases start on multiples of four, so this is the first beat of a phrase.
        if (s.crash && bar % 4 == 0) hit(Drums::Kind::Crash, 0, 0.7f);
    }

    // Four bars of melody. The theme's phrases share one seed, so the tune comes back (fitted to
    // the chords under it); the variation has its own.
    void Melody(int firstBar, const Section& s) {
        // Rhythm and pitch choices come from this generator and not from the shared one, so
        // changes to other layers leave the tune alone. An added or removed draw in the loop below
        // changes what follows it.
        SynthRandom tune = SynthRandom::ForName(style.name + (s.variation ? "/variation" : "/theme"));
        // Each phrase sets out from the fifth of the scale, counting the tonic as 0.
        int current = 4;
        const double legato = style.lead == Kind::LeadSquare ? 0.8 : 0.93;
        for (int b = 0; b < 4; ++b) {
            int bar = firstBar + b;
            int chord = Chord(bar);
            const auto& choices = b == 3 ? CadenceRhythms() : MelodyRhythms();
            const std::vector<Rhythm>& rhythm = choices[std::size_t(tune.Below(int(choices.size())))];
            for (std::size_t n = 0; n < rhythm.size(); ++n) {
                const Rhythm& r = rhythm[n];
                bool last = b == 3 && n + 1 == rhythm.size();
                bool strong = r.onset % 4 == 0;
                if (last) {
                    // The phrase closes on the root of its last chord, in whichever octave lies
                    // nearest to the line.
                    current = NearestChordTone(chord, current, true);
                } else if (strong) {
                    // On a beat the line aims up to three degrees away and lands on the closest
                    // chord tone, so the accents agree with the pad.
                    current = NearestChordTone(chord, current + tune.Below(7) - 3, false);
                } else {
                    int step = tune.Chance(0.7f) ? 1 : 2;
                    // Keeps the line near the middle: above 7 it turns down, at 2 or lower it goes
                    // up, and between them either way is equally likely.
                    if (current > 7 || (current > 2 && tune.Chance(0.5f))) step = -step;
                    current += step;
                }
                // With a leadRoot of 69 in Minor, these limits are MIDI 65 and 86.
                current = std::clamp(current, -2, 10);
                int midi = DegreeToMidi(leadRoot, style.scale, current);
                double length = r.duration * sixteenth * legato;
                float velocity = (strong ? 0.85f : 0.72f) * (s.variation ? 0.8f : 1.0f);
                int octave = s.variation ? -12 : 0;
                Note(LeadBus, style.lead, At(bar, r.onset), length, midi + octave, velocity);
                if (s.harmony) {
                    // Two scale degrees lower, a third that follows the scale and does not look at
                    // the chord. SectionOf sets harmony and variation in different sections, so
                    // the octave drop is not needed here.
                    int below = DegreeToMidi(leadRoot, style.scale, current - 2);
                    Note(HarmonyBus, style.lead, At(bar, r.onset), length, below, velocity * 0.8f);
                }
            }
        }
    }

    // The chord's tone (as a scale degree of the melody) nearest to `target`; the root alone when `rootOnly`.
    int NearestChordTone(int chord, int target, bool rootOnly) const {
        // Stands if no tone falls inside the melody's range.
        int best = target;
        int bestDistance = 1000;
        for (int octave = -14; octave <= 14; octave += 7) {
            for (int k = 0; k < (rootOnly ? 1 : 3); ++k) {
                int degree = chord + 2 * k + octave;
                int distance = std::abs(degree - target);
                // Candidates are tried from low to high and must be strictly closer, so a tie goes
                // to the lower tone: chord 3 with target 4 gives 3, not 5. The range check can
                // rule out the nearest root: for chord 4 and target 0 the root at -3 is too low,
                // so 4 is chosen.
                if (degree >= -2 && degree <= 10 && distance < bestDistance) {
                    best = degree;
                    bestDistance = distance;
                }
            }
        }
        return best;
    }

    SoundBuffer Mix() {
        const int rate = MusicComposer::SampleRate;
        SoundBuffer dry(rate, buses[0].sound.Length());
        SoundBuffer send(rate, dry.Length());
        for (const Bus& bus : buses) {
            dry.Mix(bus.sound, 0, bus.gain);
            // The reverb hears each layer at its gain times its send; for the pad that is 0.17 *
            // 0.6 = 0.102.
            send.Mix(bus.sound, 0, bus.gain * bus.send);
        }
        float size = (style.mood == Mood::Calm || style.mood == Mood::Mystery) ? 0.85f : 0.65f;
        Reverb room(rate, size, 0.4f);
        dry.Mix(room.Process(send), 0, style.reverb * 0.8f);

        // Keep the lowest rumble and the top octave out (cleaner, kinder to small speakers) and
        // lift the presence range a little, so the mix is clear rather than muffled.
        StateVariableFilter highPass(StateVariableFilter::Mode::HighPass, rate, 32.0, 0.707);
        StateVariableFilter lowPass(StateVariableFilter::Mode::LowPass, rate, 12000.0, 0.707);
        StateVariableFilter presence(StateVariableFilter::Mode::HighPass, rate, 2500.0, 0.6);
        // The filters carry state from sample to sample, so each is used for one job and the
        // samples pass in order. The presence lift adds half of the range above 2500 Hz back on
        // top, and the low-pass comes last so it also tames that lift.
        for (float& s : dry.Samples()) {
            float x = highPass.Process(s);
            x += 0.5f * presence.Process(x);
            s = lowPass.Process(x);
        }

        // Done after the reverb and filters, so that their ringing beyond the last bar is carried
        // into the start too. Rounding avoids losing a sample when the product falls just under a
        // whole number.
        dry.FoldIntoLoop(std::size_t(std::llround(loopSeconds * rate)));
        return dry;
    }

    // A reference, so the style must outlive the writer.
    const MusicStyle& style;
    SynthRandom random;
    double sixteenth;
    int bars;
    double loopSeconds = 0.0;
    int leadRoot = 69;
    std::array<Bus, BusCount> buses;
};

// Brings a piece to the target loudness and under the ceiling; the limiter takes a little
// level, so it is measured again.
void Master(SoundBuffer& sound, bool loop) {
    // Decibels to a linear level: -20 dB would be 0.1.
    const float target = std::pow(10.0f, MusicComposer::TargetRmsDb / 20.0f);
    for (int pass = 0; pass < 3; ++pass) {
        float rms = loop ? sound.Rms() : sound.ActiveRms();
        // Silence has no level to scale from and would divide by zero, so it is left as it is.
        if (rms <= 0.0f) return;
        float gain = target / rms;
        // The first pass is exempt, so a sound that is not silent goes through the limiter at
        // least once even when its level already fits. Later passes stop within 0.3 dB, a factor
        // of about 1.035.
        if (pass > 0 && std::fabs(20.0f * std::log10(gain)) < 0.3f) break;
        sound.Scale(gain);
        Limiter::Apply(sound, MusicComposer::Ceiling, loop);
    }
}

// A short piece from explicit notes: rendered with its room, trimmed and faded at its end.
class PieceWriter {
public:
    // The four extra seconds leave room for releases and reverb; Finish trims what stays quiet.
    PieceWriter(double seconds, const std::string& name)
        : random(SynthRandom::ForName("music/" + name)),
          pad(MusicComposer::SampleRate, std::size_t((seconds + 4.0) * MusicComposer::SampleRate)),
          drums(pad), lead(pad) {}

    void Chord(Kind kind, double start, double length, std::initializer_list<int> notes, float velocity) {
        for (int midi : notes) Note(pad, kind, start, length, midi, velocity);
    }
    void Line(Kind kind, double start, double length, int midi, float velocity) {
        Note(lead, kind, start, length, midi, velocity);
    }
    void Hit(Drums::Kind kind, double start, float velocity, double midi = 45.0) {
        SoundBuffer one = Drums::Hit(kind, MusicComposer::SampleRate, velocity, random, midi);
        drums.Mix(one, drums.IndexAt(start));
    }
    // A tremolo of strokes 0.06 s apart whose strength moves from `from` towards `to`. Over 0.5 s
    // with 0.3 to 0.7 it makes nine strokes, the last at 0.48 s with about 0.68. A length of zero
    // plays nothing.
    void Roll(double start, double length, double midi, float from, float to) {
        const double step = 0.06;
        for (double t = 0.0; t < length; t += step) {
            float v = from + (to - from) * float(t / length);
            Hit(Drums::Kind::Timpani, start + t, v, midi);
        }
    }

    // Called once, after all notes are in. The trim follows mastering because its threshold is an
    // absolute level, and the fade-out follows the trim so that it lies on the end that is kept.
    SoundBuffer Finish(float reverb) {
        const int rate = MusicComposer::SampleRate;
        SoundBuffer dry(rate, pad.Length());
        dry.Mix(pad, 0, 0.2f);
        dry.Mix(lead, 0, 0.3f);
        dry.Mix(drums, 0, 0.45f);
        SoundBuffer send(rate, dry.Length());
        send.Mix(pad, 0, 0.2f * 0.6f);
        send.Mix(lead, 0, 0.3f * 0.4f);
        send.Mix(drums, 0, 0.45f * 0.25f);
        Reverb room(rate, 0.8f, 0.35f);
        dry.Mix(room.Process(send), 0, reverb);
        StateVariableFilter highPass(StateVariableFilter::Mode::HighPass, rate, 32.0, 0.707);
        for (float& s : dry.Samples()) s = highPass.Process(s);
        Master(dry, false);
        dry.TrimTail(0.0015f, 0.05);
        dry.FadeIn(0.005);
        dry.FadeOut(0.4);
        return dry;
    }

private:
    // Unlike the loop's notes, these keep their written velocity; the generator still goes to the
    // instrument.
    void Note(SoundBuffer& bus, Kind kind, double start, double length, int midi, float velocity) {
        NoteEvent n;
        n.start = start;
        n.length = length;
        n.midi = midi;
        n.velocity = velocity;
        Instrument::Render(kind, n, bus, random);
    }

    SynthRandom random;
    // Must be declared before drums and lead: members are built in this order, and the constructor
    // copies the empty pad to give them the same rate and length.
    SoundBuffer pad;
    SoundBuffer drums;
    SoundBuffer lead;
};

}  // namespace

// Picks 16 or 24 bars, whichever lasts closer to 40 s while staying within 30 to 60 s. At tempo
// 150 a bar is 1.6 s, so 16 bars are too short at 25.6 s and 24 bars give 38.4 s. Tempos from 64
// to 192 have a fitting length; outside them the result is 4.
int MusicComposer::LoopBars(double tempo) {
    double bar = 4.0 * 60.0 / tempo;
    int best = 4;
    double bestDistance = 1e9;
    for (int bars = 4; bars <= 64; bars += 4) {
        double seconds = bars * bar;
        if (seconds < 30.0 || seconds > 60.0) continue;
        if (bars / 4 != 4 && bars / 4 != 6) continue;
        double distance = std::fabs(seconds - 40.0);
        // A tie keeps the shorter form: at tempo 120 the choices are 32 s and 48 s, both 8 s off,
        // and 16 bars win.
        if (distance < bestDistance) {
            best = bars;
            bestDistance = distance;
        }
    }
    return best;
}

SoundBuffer MusicComposer::ComposeLoop(const MusicStyle& style) {
    LoopWriter writer(style);
    SoundBuffer sound = writer.Write();
    // Mastered as a loop, after the fold, so that the limiter works across the seam and sees the
    // level the tail adds to the start.
    Master(sound, true);
    return sound;
}

SoundBuffer MusicComposer::ComposeVictory(bool flawless) {
    // C major, a quarter note = 0.5 s.
    const double q = 0.5;
    PieceWriter w(flawless ? 10.0 : 8.0, flawless ? "victory flawless" : "victory");
    // The call: three quick notes, then the tonic chord.
    for (int k = 0; k < 3; ++k) w.Line(Kind::Brass, k * q / 3.0, q / 3.0 * 0.8, 67, 0.8f);
    w.Roll(0.0, q, 36, 0.3f, 0.7f);
    w.Chord(Kind::Brass, q, 2 * q, {60, 64, 67}, 0.85f);
    w.Line(Kind::Brass, q, 2 * q, 72, 0.9f);
    w.Hit(Drums::Kind::Timpani, q, 0.9f, 36);
    w.Hit(Drums::Kind::Crash, q, 0.6f);
    // A held open fifth on C that lasts until 4 s, under the changing brass and into the final
    // chord.
    w.Chord(Kind::StringsLong, q, 7 * q, {48, 55}, 0.6f);
    double t = 3 * q;
    if (flawless) {
        // The bright turn: flat six, flat seven, home, higher each time.
        w.Chord(Kind::Brass, t, q, {56, 60, 63}, 0.85f);
        w.Line(Kind::Brass, t, q, 75, 0.9f);
        w.Hit(Drums::Kind::Timpani, t, 0.7f, 44);
        w.Chord(Kind::Brass, t + q, q, {58, 62, 65}, 0.88f);
        w.Line(Kind::Brass, t + q, q, 77, 0.9f);
        w.Hit(Drums::Kind::Timpani, t + q, 0.75f, 46);
        t += 2 * q;
    } else {
        // The plain turn: F major, then G major, with the timpani on each root, leading home to C.
        w.Chord(Kind::Brass, t, q, {60, 65, 69}, 0.8f);
        w.Line(Kind::Brass, t, q, 72, 0.85f);
        w.Hit(Drums::Kind::Timpani, t, 0.6f, 41);
        w.Chord(Kind::Brass, t + q, q, {59, 62, 67}, 0.82f);
        w.Line(Kind::Brass, t + q, q, 71, 0.85f);
        w.Hit(Drums::Kind::Timpani, t + q, 0.65f, 43);
        t += 2 * q;
    }
    // Home, held, with a sparkle running up the chord.
    double hold = flawless ? 10 * q : 7 * q;
    // Starts one quarter early, under the chord before, so the roll swells into the downbeat at t.
    w.Roll(t - q, q, 36, 0.3f, 0.9f);
    w.Chord(Kind::Brass, t, hold, {60, 64, 67, 72}, 0.9f);
    w.Line(Kind::Brass, t, hold, 76, 0.85f);
    w.Chord(Kind::StringsLong, t, hold + q, {48, 55, 64}, 0.7f);
    w.Hit(Drums::Kind::Timpani, t, 1.0f, 36);
    w.Hit(Drums::Kind::Crash, t, 0.8f);
    const int sparkle[] = {72, 76, 79, 84, 88, 91};
    int count = flawless ? 6 : 4;
    for (int k = 0; k < count; ++k) w.Line(Kind::Bell, t + 0.25 + k * 0.12, 0.3, sparkle[k], 0.6f);
    if (flawless) {
        // The flawless ending answers with the top four bell notes coming back down, 91, 88, 84,
        // 79, and softer.
        for (int k = 0; k < 4; ++k) w.Line(Kind::Bell, t + 2.0 + k * 0.12, 0.3, sparkle[5 - k], 0.45f);
    }
    return w.Finish(0.9f);
}

SoundBuffer MusicComposer::ComposeDefeat() {
    // A minor, slow: a quarter note = 0.9 s.
    const double q = 0.9;
    // The last chord ends at 11 * 0.9 = 9.9 s, beyond the 8.5 given here but within the 12.5 s
    // buffer, which leaves 2.6 s for it to die away.
    PieceWriter w(8.5, "defeat");
    w.Chord(Kind::StringsLong, 0.0, 2 * q, {57, 60, 64}, 0.6f);
    w.Chord(Kind::StringsLong, 2 * q, 2 * q, {53, 57, 60}, 0.55f);
    w.Chord(Kind::StringsLong, 4 * q, 2 * q, {50, 53, 57}, 0.5f);
    // E major, the dominant of A minor, held for three quarters instead of two; its G sharp is
    // also where the falling melody ends, and both resolve in the last chord.
    w.Chord(Kind::StringsLong, 6 * q, 3 * q, {52, 56, 59}, 0.5f);
    w.Chord(Kind::Choir, 0.0, 9 * q, {45}, 0.5f);
    const int fall[] = {76, 74, 72, 71, 69, 68};
    // The notes come every 1.35 s and last 1.26 s. The sixth ends at about 8.0 s, just before the
    // closing chord at 8.1 s.
    for (int k = 0; k < 6; ++k) w.Line(Kind::LeadFlute, k * 1.5 * q, 1.4 * q, fall[k], 0.7f);
    w.Hit(Drums::Kind::Timpani, 0.0, 0.8f, 33);
    w.Hit(Drums::Kind::Timpani, 4 * q, 0.6f, 33);
    w.Hit(Drums::Kind::Timpani, 6 * q, 0.5f, 28);
    w.Chord(Kind::StringsLong, 9 * q, 2 * q, {45, 52, 57, 60}, 0.45f);
    return w.Finish(1.0f);
}
