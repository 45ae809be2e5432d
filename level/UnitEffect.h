#pragma once
#include "engine/Math.h"

// One particle effect of an enemy (flame, black smoke, exhaust, wake): whether its template has
// it, whether it is switched on and playing, how long its particles live and how long it emits,
// and where it sits on the unit. The enemy drawing emits its particles while it plays.
struct UnitEffect {
    bool present = false;
    bool active = true;
    bool playing = false;
    float startLifetime = 1;
    float duration = 1;
    Vec2 localPosition{};

    void Play() {
        if (present) playing = true;
    }
    void Stop() { playing = false; }
    bool isPlaying() const { return present && playing; }
};
