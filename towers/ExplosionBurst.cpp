/*
 * Scales and plays the burst's particle systems, then hands the object over for delayed
 * destruction. The factor multiplies the stored sizes, so a second Explode would scale them again;
 * elapsedTime merely counts down beside it.
 */
#include "towers/ExplosionBurst.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/scene/ParticleSystem.h"

void ExplosionBurst::Explode(float szExplosion) {
    for (const Ref<ParticleSystem>& ref : particles) {
        ParticleSystem* ps = ref.Get();
        if (!ps) continue;
        MinMaxCurve& size = ps->main.startSize;
        size.constantMin *= szExplosion;
        size.constantMax *= szExplosion;
        size.curveMultiplier *= szExplosion;
        ps->Play();
    }
    elapsedTime = fullTime;
    GameObject::Destroy(gameObject(), fullTime);
}

void ExplosionBurst::Update() {
    elapsedTime -= Time::deltaTime();
}
