/*
 * Notes its two scales at Start. ScaleTrailRenderers multiplies the present widths, so calls
 * compound: 2 and then 3 leave trails six times as wide.
 */
#include "towers/SetParticleScale.h"

#include "engine/GameObject.h"
#include "engine/scene/TrailRenderer.h"

void SetParticleScale::Start() {
    prevScale = ParticleScale;
    prevScaleLifeTime = ParticleScaleLifeTime;
}

void SetParticleScale::ScaleTrailRenderers(float scaleFactor) {
    for (TrailRenderer* trail : gameObject()->GetComponentsInChildren<TrailRenderer>(true)) {
        trail->startWidth *= scaleFactor;
        trail->endWidth *= scaleFactor;
    }
}
