/*
 * Passes a press to the strike in Target; with no target, or a button that is missing or not
 * interactable, the press does nothing.
 */
#include "core/ButtonSendMessage.h"

#include "core/IStrikeBase.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"

void ButtonSendMessage::Start() {
    if (!btn) btn = GetComponent<Button>();
}

void ButtonSendMessage::OnPointerDown(PointerEventData& eventData) {
    (void)eventData;
    Button* button = btn.Get();
    if (!button || !button->IsInteractable()) return;
    if (IStrikeBase* strike = Target.Get()) strike->ButtonClick_Down();
}
