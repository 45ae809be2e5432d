/*
 * Moves a property from its present value to a target over several frames. Evaluate shapes the
 * fraction of time, and Run steps it once a frame and hands it to a callback. The other routines
 * read the start value, build a callback that writes the property and one that tests the target,
 * and wait for Run to finish.
 */
#include "engine/ui/Tween.h"

#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

float Tween::Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // The halves meet at 0.5: a time of 0.25 gives 0.125 and 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::SmoothStep: return t * t * (3 - 2 * t);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Starts at 0 and ends at 1 but overshoots between: half way it is about 1.09, so
            // callbacks must cope with fractions above 1.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// A duration of zero or less applies the end value without waiting a frame. `apply` must hold a
// function, while an empty `alive` means the tween is not cut short.
Routine Tween::Run(float duration, std::function<void(float)> apply, Ease ease, TweenTime time,
                   std::function<bool()> alive) {
    if (duration > 0) {
        float elapsed = 0;
        while (elapsed < duration) {
            co_await Wait::Frame();
            // The target may have been destroyed during the wait, so this is asked before anything
            // is applied.
            if (alive && !alive()) co_return;
            elapsed += time == TweenTime::Unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
            // The end is left to the final call, so 1 is applied exactly once. With a duration of
            // 0.1 and frames of 0.04, linear steps give 0.4, 0.8 and then 1.
            if (elapsed < duration) apply(Evaluate(ease, elapsed / duration));
        }
    }
    if (alive && !alive()) co_return;
    apply(1);
}

Routine Tween::AnchoredPosition(Ref<RectTransform> target, Vec2 to, float duration, Ease ease, TweenTime time) {
    if (!target) co_return;
    // Read once, so each step is worked out from the same start and overwrites changes made to the
    // position meanwhile.
    Vec2 from = target->anchoredPosition;
    // Named locals, not temporaries of the co_await expression: g++ 12 destroys such
    // temporaries twice.
    std::function<void(float)> apply = [target, from, to](float f) {
        if (RectTransform* rt = target.Get()) rt->anchoredPosition = Vec2::Lerp(from, to, f);
    };
    // Captures the reference by value; it turns false once the target is destroyed, which makes
    // Run stop.
    std::function<bool()> alive = [target] { return static_cast<bool>(target); };
    Routine steps = Run(duration, std::move(apply), ease, time, std::move(alive));
    co_await steps;
}

Routine Tween::LocalPosition(Ref<GameObject> target, Vec2 to, float duration, Ease ease, TweenTime time) {
    if (!target) co_return;
    Vec2 from = target->transform().localPosition();
    std::function<void(float)> apply = [target, from, to](float f) {
        if (GameObject* o = target.Get()) o->transform().SetLocalPosition(Vec2::Lerp(from, to, f));
    };
    std::function<bool()> alive = [target] { return static_cast<bool>(target); };
    Routine steps = Run(duration, std::move(apply), ease, time, std::move(alive));
    co_await steps;
}

Routine Tween::LocalScale(Ref<GameObject> target, Vec2 to, float duration, Ease ease, TweenTime time) {
    if (!target) co_return;
    Vec2 from = target->transform().localScale();
    // Going from 1 to 0.975, a fraction of 0.5 sets 0.9875.
    std::function<void(float)> apply = [target, from, to](float f) {
        if (GameObject* o = target.Get()) o->transform().SetLocalScale(Vec2::Lerp(from, to, f));
    };
    std::function<bool()> alive = [target] { return static_cast<bool>(target); };
    Routine steps = Run(duration, std::move(apply), ease, time, std::move(alive));
    co_await steps;
}

Routine Tween::GraphicColor(Ref<Graphic> target, Color to, float duration, Ease ease, TweenTime time) {
    if (!target) co_return;
    Color from = target->color;
    std::function<void(float)> apply = [target, from, to](float f) {
        if (Graphic* g = target.Get()) g->color = Color::Lerp(from, to, f);
    };
    std::function<bool()> alive = [target] { return static_cast<bool>(target); };
    Routine steps = Run(duration, std::move(apply), ease, time, std::move(alive));
    co_await steps;
}

Routine Tween::GroupAlpha(Ref<CanvasGroup> target, float to, float duration, Ease ease, TweenTime time) {
    if (!target) co_return;
    float from = target->alpha;
    std::function<void(float)> apply = [target, from, to](float f) {
        // Not clamped: from 0 to 0.5 with OutBack, alpha is about 0.54 half way before settling.
        if (CanvasGroup* g = target.Get()) g->alpha = from + (to - from) * f;
    };
    std::function<bool()> alive = [target] { return static_cast<bool>(target); };
    Routine steps = Run(duration, std::move(apply), ease, time, std::move(alive));
    co_await steps;
}
