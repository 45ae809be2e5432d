/*
 * Calls the click handlers for left clicks and direct presses while active and interactable.
 */
#include "engine/ui/Button.h"

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}
