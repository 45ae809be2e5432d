#pragma once
#include <string>
#include <vector>

#include "devtools/soundgen/SoundBuffer.h"

// The game's sound effects, each drawn from a short recipe of tones, filtered noise and
// envelopes: clean starts and ends, loops that repeat without a seam.
class EffectSynth {
public:
    static constexpr int SampleRate = 22050;
    // The peak ceiling of every effect (-1 dBFS).
    static constexpr float Ceiling = 0.891f;

    struct Recipe {
        std::string name;     // the file name, e.g. "SOUND_RICOCHET1"
        std::string meaning;  // what a player hears
        bool loop = false;    // played looping: its end flows into its start
    };

    static const std::vector<Recipe>& Recipes();
    // The sound of a recipe by name; an empty buffer for an unknown name.
    static SoundBuffer Make(const std::string& name);
};
