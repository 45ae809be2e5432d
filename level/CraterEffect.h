#pragma once
#include "engine/Component.h"

class ParticleSystem;

// A crater decal left by a wreck or a fallen soldier: one ground particle that lies under the
// units for the crater's life, turned to a random angle and sized by the unit; its object is
// destroyed when that life is over, never pooled.
class CraterEffect : public Component {
public:
    // The decal; its own particle system when the template gives none.
    ParticleSystem* particle = nullptr;

    void Awake() override;
    // Turns the crater to a random whole angle, scales the particles' start size by scaleXY,
    // lets them live lifeTime seconds and destroys the crater object after lifeTime seconds.
    void Init(float lifeTime, float scaleXY);
};
