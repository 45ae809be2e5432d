#pragma once
#include "engine/Component.h"

// Removes the object of a one-shot sound when the sound is over: after the clip's length divided
// by the pitch it plays at, in real time (sound keeps real time whatever the game's time scale).
class OneShotSound : public Component {
public:
    // Seconds of real time the object lives.
    double lifeTime = 0;

    void Start() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    Routine Expire();
};
