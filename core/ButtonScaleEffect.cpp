/*
 * Start finds the button and rect on the same object and sets the resting scale; each accepted
 * press then runs a routine that shrinks the rect and restores it 0.1 s later.
 */
#include "core/ButtonScaleEffect.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

void ButtonScaleEffect::Start() {
    Btn = GetComponent<Button>();
    rt = GetComponent<RectTransform>();
    if (RectTransform* rect = rt.Get()) rect->transform().SetLocalScale(from);
}

void ButtonScaleEffect::OnPointerDown(PointerEventData& eventData) {
    (void)eventData;
    // Without a button the shrink always shows.
    if (Button* button = Btn.Get(); button && !button->IsInteractable()) return;
    StartRoutine(Shrink());
}

Routine ButtonScaleEffect::Shrink() {
    if (RectTransform* rect = rt.Get()) rect->transform().SetLocalScale(to);
    co_await Wait::RealSeconds(0.1);
    // The reference is resolved again because the rect may have gone during the wait.
    if (RectTransform* rect = rt.Get()) rect->transform().SetLocalScale(from);
}
