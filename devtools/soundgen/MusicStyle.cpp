/*
 * Holds the table of looped pieces as plain data: each row gives a key, tempo, chord cycle, voices
 * and groove, and no sound is made here. The rows pass through one helper that turns a positional
 * argument list into a style, and the finished list is built once, on the first request, then
 * shared read-only. The sound catalogue walks that list and makes a resource path from each name,
 * so a name here is part of a path and not just a label.
 */
#include "devtools/soundgen/MusicStyle.h"

namespace {

using K = Instrument::Kind;
using M = MusicStyle::Mood;
using S = MusicStyle::Scale;
using B = MusicStyle::BassLine;
using A = MusicStyle::Arpeggio;
using G = MusicStyle::Groove;

// Sets every field of the style, so no row relies on the defaults in the struct. The arguments are
// positional, and the enum classes let the compiler catch a scale, bass line, arpeggio or groove
// in the wrong place. It cannot catch a swap among the four instrument kinds (pad, bass, arp,
// lead), between name and description, or between arpStep and leadOctave, since those share a
// type.
MusicStyle Make(std::string name, std::string description, M mood, int root, S scale, double tempo,
                std::vector<int> chords, K pad, K bass, B bassLine, K arp, A arpeggio, int arpStep, K lead,
                int leadOctave, G groove, bool ostinato, float reverb) {
    MusicStyle s;
    s.name = std::move(name);
    s.description = std::move(description);
    s.mood = mood;
    s.root = root;
    s.scale = scale;
    s.tempo = tempo;
    // The strings and the chord list arrive by value and are moved, so building a row does not
    // copy them a second time.
    s.chords = std::move(chords);
    s.pad = pad;
    s.bass = bass;
    s.bassLine = bassLine;
    s.arp = arp;
    s.arpeggio = arpeggio;
    // Counted in sixteenths, so its length in time follows the tempo: a step of 2 at 100 beats per
    // minute is half a beat, 0.3 s, while a step of 1 at 150 is a quarter of a beat, 0.1 s.
    s.arpStep = arpStep;
    s.lead = lead;
    s.leadOctave = leadOctave;
    s.groove = groove;
    s.ostinato = ostinato;
    s.reverb = reverb;
    return s;
}

// Chord numbers are scale degrees counted from 0, not semitones, so they change meaning with the
// scale. In track01, root 57 in minor with {0, 5, 2, 6} puts the chord roots on A, F, C and G (57,
// 65, 60, 67). With one chord a bar and four beats a bar, that cycle lasts 4 × 2.4 = 9.6 s at
// tempo 100.
std::vector<MusicStyle> MakeLoops() {
    // The level tracks must keep the two-digit form "track01", because SoundCatalogue::TrackPath
    // builds the same text from a number; their count must agree with SoundCatalogue::TrackCount.
    // The order of the rows is also the order in which the catalogue lists the loops.
    return {
        Make("track01", "tension: A minor, pulsing strings and taiko", M::Tension, 57, S::Minor, 100,
             {0, 5, 2, 6}, K::PadSaw, K::Bass, B::Eighths, K::Pluck, A::UpDown, 2, K::LeadSquare, 1, G::Tension, true, 0.7f),
        Make("track02", "battle: D minor, driving drums and brass", M::Battle, 50, S::Minor, 140,
             {0, 6, 5, 6}, K::PadSaw, K::Bass, B::Drive, K::StringsShort, A::Alberti, 2, K::Brass, 2, G::Drive, true, 0.5f),
        Make("track03", "heroic march: C major, snare march and horns", M::Heroic, 48, S::Major, 112,
             {0, 4, 5, 3}, K::StringsLong, K::Bass, B::Half, K::Bell, A::Up, 2, K::Brass, 2, G::March, false, 0.6f),
        Make("track04", "calm strategy: E dorian, plucked arpeggios", M::Calm, 52, S::Dorian, 90,
             {0, 3, 0, 6}, K::PadSoft, K::BassSoft, B::Syncopated, K::Pluck, A::Broken, 2, K::LeadFlute, 2, G::Pulse, false, 0.8f),
        Make("track05", "battle: E phrygian, galloping drums", M::Battle, 52, S::Phrygian, 150,
             {0, 1, 0, 6}, K::PadSaw, K::Bass, B::Octaves, K::StringsShort, A::Up, 1, K::LeadSquare, 2, G::Gallop, true, 0.45f),
        Make("track06", "mystery: B harmonic minor, choir and bells", M::Mystery, 47, S::HarmonicMinor, 84,
             {0, 5, 3, 4}, K::Choir, K::BassSoft, B::Whole, K::Bell, A::Broken, 4, K::LeadFlute, 2, G::HalfTime, false, 0.9f),
        Make("track07", "tension: C minor, taiko and low strings", M::Tension, 48, S::Minor, 96,
             {0, 3, 5, 4}, K::StringsLong, K::Bass, B::Syncopated, K::Pluck, A::Alberti, 2, K::LeadSquare, 2, G::Tribal, true, 0.7f),
        Make("track08", "heroic: G mixolydian, bright brass and bells", M::Heroic, 55, S::Mixolydian, 120,
             {0, 6, 3, 0}, K::PadSaw, K::Bass, B::Octaves, K::Bell, A::UpDown, 2, K::Brass, 1, G::Drive, false, 0.6f),
        Make("track09", "battle: F# minor, fast strings ostinato", M::Battle, 54, S::Minor, 136,
             {0, 5, 6, 4}, K::PadSaw, K::Bass, B::Drive, K::StringsShort, A::UpDown, 1, K::LeadSquare, 1, G::Drive, true, 0.5f),
        Make("track10", "calm: F major, soft bells and walking bass", M::Calm, 53, S::Major, 88,
             {0, 2, 3, 4}, K::PadSoft, K::BassSoft, B::Walk, K::Bell, A::Alberti, 2, K::LeadFlute, 1, G::Pulse, false, 0.8f),
        Make("track11", "tension: G minor, choir over a ticking pulse", M::Tension, 55, S::HarmonicMinor, 104,
             {0, 5, 3, 4}, K::Choir, K::Bass, B::Eighths, K::Pluck, A::Up, 2, K::LeadSquare, 1, G::Tension, true, 0.75f),
        Make("track12", "battle: A minor, heavy drums and brass", M::Battle, 45, S::Minor, 144,
             {0, 0, 5, 6}, K::PadSaw, K::Bass, B::Drive, K::StringsShort, A::Alberti, 2, K::Brass, 2, G::Gallop, true, 0.45f),
        Make("track13", "heroic: D major, strings and horns", M::Heroic, 50, S::Major, 116,
             {0, 3, 4, 0, 5, 3, 4, 4}, K::StringsLong, K::Bass, B::Half, K::Pluck, A::UpDown, 2, K::Brass, 2, G::March, false, 0.65f),
        Make("track14", "mystery: D dorian, slow choir and flute", M::Mystery, 50, S::Dorian, 80,
             {0, 3, 6, 3}, K::Choir, K::BassSoft, B::Whole, K::Bell, A::Up, 4, K::LeadFlute, 2, G::None, false, 0.95f),
        Make("track15", "battle: C minor, tribal drums and plucks", M::Battle, 48, S::Minor, 132,
             {0, 6, 5, 4}, K::PadSaw, K::Bass, B::Octaves, K::Pluck, A::Up, 1, K::LeadSquare, 2, G::Tribal, true, 0.5f),
        Make("track16", "tension: E minor, half-time groove", M::Tension, 52, S::Minor, 108,
             {0, 2, 5, 6}, K::StringsLong, K::Bass, B::Syncopated, K::Bell, A::Broken, 2, K::LeadFlute, 1, G::HalfTime, true, 0.7f),
        Make("track17", "heroic finale: B flat major, full band", M::Heroic, 46, S::Major, 124,
             {0, 5, 3, 4}, K::PadSaw, K::Bass, B::Octaves, K::StringsShort, A::Alberti, 2, K::Brass, 2, G::Drive, true, 0.6f),
        Make("menu", "menu: D major, calm pads, bells and flute", M::Calm, 50, S::Major, 84,
             {0, 4, 5, 3}, K::PadSoft, K::BassSoft, B::Whole, K::Bell, A::UpDown, 2, K::LeadFlute, 2, G::None, false, 0.9f),
        Make("map", "level map: G major, light adventure", M::Calm, 55, S::Major, 96,
             {0, 3, 5, 4}, K::PadSoft, K::BassSoft, B::Syncopated, K::Pluck, A::Broken, 2, K::LeadFlute, 1, G::Pulse, false, 0.8f),
    };
}

}  // namespace

const std::vector<MusicStyle>& MusicStyle::Loops() {
    // A function-local static is built on the first call, and the language makes that safe when
    // threads race to it. It also lets another static, such as the catalogue's item list, call
    // this during its own initialisation. The returned reference stays valid until the program's
    // statics are destroyed.
    static const std::vector<MusicStyle> loops = MakeLoops();
    return loops;
}
