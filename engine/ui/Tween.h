#pragma once
#include <functional>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class CanvasGroup;
class Graphic;
class RectTransform;

// How a tween moves from its start to its end over time.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, SmoothStep, OutBack };

// Which clock a tween follows: game time stops with the time scale, real time does not.
enum class TweenTime { Scaled, Unscaled };

// Small routines that move a value from where it is to a target over some seconds, one step per
// frame. Start them on the component that owns the motion:
//
//   StartRoutine(Tween::LocalScale(gameObject(), {0.975f, 0.975f}, 0.1f, Ease::Linear, TweenTime::Unscaled));
//
// The start value is read when the routine starts; a tween whose target is destroyed ends.
class Tween {
public:
    // The eased fraction for a fraction of the time, both 0..1.
    static float Evaluate(Ease ease, float t);

    // Calls `apply` with the eased fraction every frame until the duration has passed (1 at the
    // end); ends early when `alive` says no.
    static Routine Run(float duration, std::function<void(float)> apply, Ease ease = Ease::Linear,
                       TweenTime time = TweenTime::Scaled, std::function<bool()> alive = {});

    static Routine AnchoredPosition(Ref<RectTransform> target, Vec2 to, float duration, Ease ease = Ease::Linear,
                                    TweenTime time = TweenTime::Scaled);
    static Routine LocalPosition(Ref<GameObject> target, Vec2 to, float duration, Ease ease = Ease::Linear,
                                 TweenTime time = TweenTime::Scaled);
    static Routine LocalScale(Ref<GameObject> target, Vec2 to, float duration, Ease ease = Ease::Linear,
                              TweenTime time = TweenTime::Scaled);
    static Routine GraphicColor(Ref<Graphic> target, Color to, float duration, Ease ease = Ease::Linear,
                                TweenTime time = TweenTime::Scaled);
    static Routine GroupAlpha(Ref<CanvasGroup> target, float to, float duration, Ease ease = Ease::Linear,
                              TweenTime time = TweenTime::Scaled);
};
