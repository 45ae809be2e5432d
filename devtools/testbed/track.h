#pragma once
#include <string>

#include "engine/Component.h"

// Puts a particle effect on its object at its first frame, at a given start size.
class track : public Component {
public:
    // The template of the effect.
    std::string trackParticle;
    float size = 0.15f;

    void Start() override;
};
