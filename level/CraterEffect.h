#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// A crater decal left by a wreck or a fallen soldier: turned to a random angle, sized by the
// unit, fading out over its last seconds and destroyed when its life is over.
class CraterEffect : public Component {
public:
    // The decal's look: scorched earth or blood.
    bool isBlood = false;
    // The particles' start size in world units and their life in seconds.
    float startSize = 1.2f;
    float startLifetime = 4;
    float age = 0;
    int seed = 0;

    // Turns, scales and times the crater; its object is destroyed after lifeTime seconds.
    void Init(float lifeTime, float scaleXY);
    void Update() override;
    // 1 while fresh, falling to 0 over the last seconds of its life.
    float Opacity() const;
};
