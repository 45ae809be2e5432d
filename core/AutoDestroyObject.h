#pragma once
#include "engine/Component.h"

// Destroys its object `duration` seconds of game time after its first frame.
class AutoDestroyObject : public Component {
public:
    float duration = 1;

    void Start() override;
};
