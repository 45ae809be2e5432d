#pragma once
#include "devtools/soundgen/SoundBuffer.h"

// Keeps peaks under a ceiling without audible distortion: a gain that looks a few
// milliseconds ahead, falls smoothly before a peak and recovers slowly after it.
class Limiter {
public:
    // Limits the whole buffer; with `loop` the buffer is treated as endless (its end flows into
    // its start), so a looping sound keeps its seam.
    static void Apply(SoundBuffer& sound, float ceiling, bool loop);
    // A last safety: linear up to `knee`, then bending smoothly towards `ceiling`.
    static float SoftClip(float x, float knee, float ceiling);
};
