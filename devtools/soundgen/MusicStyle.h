#pragma once
#include <string>
#include <vector>

#include "devtools/soundgen/Instrument.h"

// How one piece of music is made: its key, pace, chords, voices and grooves. The composer turns
// it into notes with its own seeded randomness.
struct MusicStyle {
    enum class Mood { Calm, Tension, Battle, Heroic, Mystery };
    enum class Scale { Major, Minor, HarmonicMinor, Dorian, Mixolydian, Phrygian };
    enum class BassLine { Whole, Half, Eighths, Octaves, Drive, Walk, Syncopated };
    enum class Arpeggio { None, Up, UpDown, Alberti, Broken };
    enum class Groove { None, Pulse, March, Drive, Gallop, Tension, HalfTime, Tribal };

    std::string name;        // the file name, e.g. "track01"
    std::string description; // what a listener hears
    Mood mood = Mood::Calm;
    int root = 57;           // MIDI note of the key's tonic (57 = A3)
    Scale scale = Scale::Minor;
    double tempo = 100.0;    // beats per minute, four beats a bar
    std::vector<int> chords; // scale degrees from 0, one chord a bar, repeated
    Instrument::Kind pad = Instrument::Kind::PadSaw;
    Instrument::Kind bass = Instrument::Kind::Bass;
    BassLine bassLine = BassLine::Half;
    Instrument::Kind arp = Instrument::Kind::Pluck;
    Arpeggio arpeggio = Arpeggio::Up;
    int arpStep = 2;         // sixteenths between arpeggio notes
    Instrument::Kind lead = Instrument::Kind::LeadSquare;
    int leadOctave = 1;      // octaves above the key's tonic octave for the melody
    Groove groove = Groove::Pulse;
    bool ostinato = false;   // short strings pulsing under the melody
    float reverb = 0.7f;     // how much room, 0..1

    // The level playlist ("track01" to "track17") and the menu and map loops.
    static const std::vector<MusicStyle>& Loops();
};
