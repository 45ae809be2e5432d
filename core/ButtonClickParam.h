#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class Button;
class Text;
class UiImage;

// Calls a handler with a whole number when an interactable button is pressed down (a saved
// wave's load and delete buttons), with the display references its owner fills.
class ButtonClickParam : public Component, public IPointerDownHandler {
public:
    using ButtonClickAction = std::function<void(int)>;

    Ref<Button> Btn;
    int Param1 = 0;
    ButtonClickAction btnClickAction1;
    Ref<Text> Label, LabelTop, LabelBottom;
    Ref<UiImage> ImgLeftTop, ImgLeftBottom;
    // The companion button of the same row.
    Ref<ButtonClickParam> ButtonClickOptions;

    void OnPointerDown(PointerEventData& eventData) override;
};
