#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class Button;
class IStrikeBase;

// Turns a press on a strike button into the aiming of the strike it points at.
class ButtonSendMessage : public Component, public IPointerDownHandler {
public:
    // The strike a press aims; the strike managers set and clear it.
    Ref<IStrikeBase> Target;
    // The button of its own object unless set.
    Ref<Button> btn;

    void Start() override;
    void OnPointerDown(PointerEventData& eventData) override;
};
