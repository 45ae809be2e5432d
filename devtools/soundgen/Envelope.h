#pragma once

// An attack-decay-sustain-release envelope read at a time since the note began. It starts at
// exactly 0 and ends at exactly 0 `release` seconds after the gate closes, so notes never click.
struct Envelope {
    float attack = 0.005f;   // seconds to full level (at least 1.5 ms is used)
    float decay = 0.1f;      // time constant of the fall to the sustain level
    float sustain = 0.7f;    // level held while the gate is open
    float release = 0.2f;    // seconds from the gate's end to silence

    // The level `t` seconds after the note began, the gate open for `gate` seconds.
    float At(float t, float gate) const;
    // How long the note sounds in all: the gate plus the release.
    float Length(float gate) const { return gate + release; }

private:
    float Held(float t) const;
};
