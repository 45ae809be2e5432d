#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class Button;

// Calls a handler when an interactable button is pressed down.
class ButtonClick : public Component, public IPointerDownHandler {
public:
    using ButtonClickAction = std::function<void()>;

    Ref<Button> Btn;
    ButtonClickAction btnClickAction1;

    void OnPointerDown(PointerEventData& eventData) override;
};
