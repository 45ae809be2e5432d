/*
 * Sizes and times the crater's particles when Init is called and leaves the removal to a delayed
 * destroy.
 */
#include "level/CraterEffect.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/scene/ParticleSystem.h"

void CraterEffect::Awake() {
    if (!particle) particle = GetComponent<ParticleSystem>();
}

void CraterEffect::Init(float lifeTime, float scaleXY) {
    transform().SetAngle(static_cast<float>(Random::Range(0, 360)));
    if (!particle) particle = GetComponent<ParticleSystem>();
    if (particle) {
        MinMaxCurve& size = particle->main.startSize;
        // Scaled in place, so Init may run only once per crater: twice with 0.5 would leave a
        // quarter.
        size.constantMin *= scaleXY;
        size.constantMax *= scaleXY;
        size.curveMultiplier *= scaleXY;
        particle->main.startLifetime = MinMaxCurve(lifeTime);
    }
    GameObject::Destroy(gameObject(), lifeTime);
}
