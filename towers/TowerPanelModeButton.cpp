/*
 * Lets a mode button take the pointer and show its caption in every state but Disabled, after the
 * base transition.
 */
#include "towers/TowerPanelModeButton.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

void TowerPanelModeButton::DoStateTransition(SelectionState state, bool instant) {
    Button::DoStateTransition(state, instant);
    const bool live = state != SelectionState::Disabled;
    if (Graphic* plate = targetGraphic.Get()) plate->raycastTarget = live;
    if (Text* text = caption.Get()) text->SetEnabled(live);
}
