#pragma once
#include "devtools/soundgen/SoundBuffer.h"
#include "devtools/soundgen/SynthRandom.h"

// Percussion made from tuned sines and filtered noise.
class Drums {
public:
    enum class Kind { Kick, Snare, HatClosed, HatOpen, Shaker, TomLow, TomMid, TomHigh, Taiko, Clap, Rim, Crash, Timpani };

    // One hit at `velocity` (0..1); `midi` tunes the timpani (other kinds ignore it).
    static SoundBuffer Hit(Kind kind, int sampleRate, float velocity, SynthRandom& random, double midi = 45.0);
};
