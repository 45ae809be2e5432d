/*
 * Runs cross-fades as a per-frame routine that moves `fadeColor_` towards `fadeTarget_`. Both
 * public fades go through StartFade, which replaces a running fade and starts from the colour
 * reached so far.
 */
#include "engine/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "engine/Time.h"

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Takes the alpha being faded to, not the one reached: during an alpha fade to 0 the new fade
    // still ends at 0.
    if (!useAlpha) target.a = fadeTarget_.a;
    StartFade(target, duration, ignoreTimeScale);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color target = fadeTarget_;
    target.a = alpha;
    StartFade(target, duration, ignoreTimeScale);
}

void Graphic::StartFade(Color target, float duration, bool ignoreTimeScale) {
    if (fade_.IsRunning()) StopRoutine(fade_);
    // Set before the early return, since OnDisable and later fades read it as the goal.
    fadeTarget_ = target;
    if (duration <= 0 || !isActiveAndEnabled() || fadeColor_ == target) {
        fadeColor_ = target;
        return;
    }
    fade_ = StartRoutine(Fade(fadeColor_, target, duration, ignoreTimeScale));
}

Routine Graphic::Fade(Color from, Color to, float duration, bool ignoreTimeScale) {
    float elapsed = 0;
    while (elapsed < duration) {
        co_await Wait::Frame();
        elapsed += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        fadeColor_ = Color::Lerp(from, to, Mathf::Clamp01(elapsed / duration));
    }
    // Lands exactly on the target, free of interpolation rounding.
    fadeColor_ = to;
}

void Graphic::OnDisable() {
    // A fade cut short by deactivation ends where it was going.
    fadeColor_ = fadeTarget_;
}

void Graphic::DumpState(nlohmann::json& fields) const {
    Color c = drawColor();
    fields["color"] = {c.r, c.g, c.b, c.a};
    fields["raycastTarget"] = raycastTarget;
}
