/*
 * Forwards a press to a stored callback, testing it first because calling an empty std::function
 * throws.
 */
#include "core/ButtonClick.h"

#include "engine/ui/Button.h"

void ButtonClick::OnPointerDown(PointerEventData& eventData) {
    (void)eventData;
    Button* button = Btn.Get();
    if (!button || !button->IsInteractable() || !btnClickAction1) return;
    btnClickAction1();
}
