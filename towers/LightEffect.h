#pragma once
#include "engine/Component.h"

class Light;

// A light that dies away: each frame its intensity moves toward 0 by lightFadeSpeed × the frame
// time. It never removes itself; the template that carries it decides how long it lives.
class LightEffect : public Component {
public:
    float lightFadeSpeed = 1;
    // The light it fades; one is added to its object when none is given.
    Light* LightLink = nullptr;

    void Awake() override;
    void Update() override;
};
