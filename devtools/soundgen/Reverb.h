#pragma once
#include <vector>

#include "devtools/soundgen/SoundBuffer.h"

// A small room: parallel damped comb filters into series all-pass filters. Gives the music and
// the explosions their space; linear, so a loop's tail can be folded onto its start.
class Reverb {
public:
    // `size` 0..1 sets the decay (0.85 is a hall), `damping` 0..1 darkens the tail.
    Reverb(int sampleRate, float size, float damping);
    // The reverberated sound of the whole buffer (the wet signal only), same length.
    SoundBuffer Process(const SoundBuffer& input);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
    };
    std::vector<Comb> combs;
    std::vector<AllPass> allPasses;
    float feedback;
    float damping;
};
