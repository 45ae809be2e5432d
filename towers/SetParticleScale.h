#pragma once
#include "engine/Component.h"

// Scales an effect's particles and trails. Only the trail scaling does anything, and nothing in
// the game calls it; the component keeps the scales it started with.
class SetParticleScale : public Component {
public:
    float ParticleScale = 1;
    float ParticleScaleLifeTime = 1;
    bool isScaleOnStart = false;
    float prevScale = 1;
    float prevScaleLifeTime = 1;

    void Start() override;
    void Update() override {}
    void ScaleShurikenSystems(float scaleFactor) { (void)scaleFactor; }
    void ScaleLegacySystems(float scaleFactor) { (void)scaleFactor; }
    // Multiplies the start and end widths of every trail at and below its object.
    void ScaleTrailRenderers(float scaleFactor);
};
