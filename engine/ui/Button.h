#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

// A control that calls its click handlers when a press is released over it.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    const char* kind() const override { return "Button"; }
    void OnPointerClick(PointerEventData& eventData) override;
    // Clicks it as a pointer would (when it is active and interactable).
    void Press();
};
