#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class ParticleSystem;

// A one-off burst of particle systems, sized at its start, that removes its object after
// fullTime seconds. Nothing in the game sets one off.
class ExplosionBurst : public Component {
public:
    bool AddExplosion = false;
    float fullTime = 1.5f;
    float elapsedTime = 0;
    std::vector<Ref<ParticleSystem>> particles;

    // Multiplies each present system's start size by szExplosion and plays it; the object goes
    // after fullTime seconds.
    void Explode(float szExplosion);
    void Update() override;
};
