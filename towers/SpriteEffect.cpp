#include "towers/SpriteEffect.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/scene/SpriteRenderer.h"

namespace {

// Below this squared distance from transparent black nothing of the decal shows.
constexpr float kGone = 1e-10f;

}  // namespace

void SpriteEffect::Start() {
    if (!sprite) sprite = GetComponent<SpriteRenderer>();
    if (isRandomAngle) {
        transform().SetAngle(static_cast<float>(Random::Range(0, 360)));
        if (sprite) sprite->transform().SetLocalScale({ScaleXY, ScaleXY});
    }
}

void SpriteEffect::Update() {
    float dt = Time::deltaTime();
    LifeTime -= dt;
    if (LifeTime >= 0) return;
    if (!sprite) {
        // Nothing to fade: it goes when its time is up.
        GameObject::Destroy(gameObject());
        return;
    }
    Color& c = sprite->color;
    c = Color::Lerp(c, Color::Clear(), std::min(FadeTime * dt, 1.f));
    if (c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a < kGone) GameObject::Destroy(gameObject());
}

void SpriteEffect::DumpState(nlohmann::json& fields) const {
    fields["LifeTime"] = LifeTime;
}
