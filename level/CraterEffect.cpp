#include "level/CraterEffect.h"

#include "core/EngineDefine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/scene/SpriteRenderer.h"

void CraterEffect::Init(float lifeTime, float scaleXY) {
    transform().SetAngle(static_cast<float>(Random::Range(0, 360)));
    startSize *= scaleXY;
    startLifetime = lifeTime;
    age = 0;
    seed = static_cast<int>(Random::NextWord() & 0x7fffffff);
    transform().SetLocalScale({startSize, startSize});
    GameObject::Destroy(gameObject(), lifeTime);
}

void CraterEffect::Update() {
    age += Time::deltaTime();
    if (auto* decal = GetComponent<SpriteRenderer>()) decal->color.a = Opacity();
}

float CraterEffect::Opacity() const {
    float fade = EngineDefine::TIMELEFT_FADE_CRATER;
    float left = startLifetime - age;
    return left >= fade ? 1.f : Mathf::Clamp01(left / fade);
}
