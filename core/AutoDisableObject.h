#pragma once
#include "engine/Component.h"

// Shows its object for `timeActive` seconds of game time at each activation, then deactivates it.
class AutoDisableObject : public Component {
public:
    float timeActive = 0.1f;
    float timeActiveCounter = 0;

    void Start() override;
    void OnEnable() override;
    void Update() override;
};
