/*
 * Instantiates the effect, passing its own transform, then sizes and plays the particle system
 * found in it; without either one nothing is played.
 */
#include "devtools/testbed/track.h"

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/scene/ParticleSystem.h"

void track::Start() {
    GameObject* effect = Templates::Instantiate(trackParticle, {}, 0, &transform());
    if (!effect) return;
    if (auto* particles = effect->GetComponentInChildren<ParticleSystem>()) {
        particles->main.startSize = MinMaxCurve(size);
        particles->Play();
    }
}
