/*
 * Forwards a press to a stored callback with Param1 as it stands at that moment.
 */
#include "core/ButtonClickParam.h"

#include "engine/ui/Button.h"

void ButtonClickParam::OnPointerDown(PointerEventData& eventData) {
    (void)eventData;
    Button* button = Btn.Get();
    if (!button || !button->IsInteractable() || !btnClickAction1) return;
    btnClickAction1(Param1);
}
