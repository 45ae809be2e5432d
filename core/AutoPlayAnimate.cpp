/*
 * Goes through the listed animators once and starts the idle ones, skipping empty references and
 * animators without a state to play.
 */
#include "core/AutoPlayAnimate.h"

#include "engine/ui/Animator.h"

void AutoPlayAnimate::Start() {
    for (const Ref<Animator>& ref : animationArray) {
        Animator* animator = ref.Get();
        if (!animator || animator->layers().empty() || animator->layers().front().states.empty()) continue;
        // A disabled animator counts as idle even when it names a current state, so it is enabled
        // and restarted.
        bool playing = animator->enabled() && !animator->currentStateName().empty();
        if (playing) continue;
        animator->SetEnabled(true);
        animator->Play(animator->layers().front().states.front().name);
    }
}
