#pragma once
#include "devtools/soundgen/SoundBuffer.h"
#include "devtools/soundgen/SynthRandom.h"

// One note to play: when, how long the key is held, which pitch (MIDI number) and how hard.
struct NoteEvent {
    double start = 0.0;   // seconds
    double length = 0.5;  // seconds the gate is open; releases ring on after it
    double midi = 60.0;
    float velocity = 0.8f;
};

// The music's voices, each a small synthesiser drawn from oscillators, filters and envelopes.
class Instrument {
public:
    enum class Kind {
        PadSaw,        // detuned saws under a soft low-pass: wide chords
        PadSoft,       // sines and a triangle: a calm, round bed
        Choir,         // saws through two vowel formants: "aah"
        Bass,          // saw and square with a plucky filter envelope
        BassSoft,      // a warm, rounded sine bass
        Pluck,         // a plucked string, its harmonics dying high first
        Bell,          // a struck metal bar: glockenspiel and celesta
        LeadSquare,    // a soft square lead with delayed vibrato
        LeadFlute,     // a breathy sine lead
        Brass,         // saws whose filter opens with the attack: horns and fanfares
        StringsShort,  // short bowed notes for ostinatos
        StringsLong,   // sustained strings with vibrato
    };

    // Adds the note into `out` (which sets the sample rate); what falls past its end is dropped.
    static void Render(Kind kind, const NoteEvent& note, SoundBuffer& out, SynthRandom& random);
};

// A MIDI note number as a frequency (A4 = 69 = 440 Hz).
double MidiToFrequency(double midi);
