/*
 * Fades a light toward darkness, a share of what is left each frame.
 */
#include "towers/LightEffect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/scene/Light.h"

void LightEffect::Awake() {
    if (!LightLink) LightLink = gameObject()->AddComponent<Light>();
}

void LightEffect::Update() {
    if (!LightLink) return;
    // Capped at 1, so a long frame ends at 0 and never goes below it.
    float t = std::min(lightFadeSpeed * Time::deltaTime(), 1.f);
    LightLink->intensity = Mathf::Lerp(LightLink->intensity, 0.f, t);
}
