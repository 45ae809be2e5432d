#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class AudioSource;
class Button;
class Slider;
class UiImage;

// Plays a press sound on pointer down over an interactable button or slider, or over an image
// that takes pointer hits.
class ButtonSound : public Component, public IPointerDownHandler {
public:
    Ref<AudioSource> ButtonDownSound;
    Ref<Button> Btn;
    Ref<Slider> Sld;
    Ref<UiImage> Img;

    void OnPointerDown(PointerEventData& eventData) override;
};
