#pragma once
#include "devtools/soundgen/MusicStyle.h"
#include "devtools/soundgen/SoundBuffer.h"

// Writes and renders the game's music: endless loops from a style, and the short pieces played
// once at a level's end.
class MusicComposer {
public:
    static constexpr int SampleRate = 32000;
    // Loudness the music is brought to, as RMS in dBFS, and the peak ceiling.
    static constexpr float TargetRmsDb = -12.0f;
    static constexpr float Ceiling = 0.891f;  // -1 dBFS

    // Whole bars (a multiple of four) lasting 30 to 60 seconds at this tempo, as near 40 s as may be.
    static int LoopBars(double tempo);
    // A seamless loop: its last sample flows into its first.
    static SoundBuffer ComposeLoop(const MusicStyle& style);
    // The victory fanfare: `flawless` when no health was lost (brighter and longer).
    static SoundBuffer ComposeVictory(bool flawless);
    // The lament after a lost level.
    static SoundBuffer ComposeDefeat();
};
