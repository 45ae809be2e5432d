/*
 * Plays the sound once per press if at least one of three optional controls accepts input.
 */
#include "core/ButtonSound.h"

#include "engine/scene/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"

void ButtonSound::OnPointerDown(PointerEventData& eventData) {
    (void)eventData;
    AudioSource* sound = ButtonDownSound.Get();
    if (!sound) return;
    Button* button = Btn.Get();
    Slider* slider = Sld.Get();
    UiImage* image = Img.Get();
    // One match is enough: a button that is not interactable still sounds when Img is a raycast
    // target.
    if ((button && button->IsInteractable()) || (slider && slider->IsInteractable()) || (image && image->raycastTarget))
        sound->Play();
}
