/*
 * Pulses a button by crossfading its image and text between two colour pairs in an endless
 * routine, which Start launches unless the shop key is stored.
 */
#include "core/AnimateColorImage.h"

#include "core/EngineDefine.h"
#include "engine/SettingsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

void AnimateColorImage::Start() {
    if (SettingsStore::Current().HasKey(EngineDefine::ANIMATE_BTN_SHOP)) {
        SetEnabled(false);
        return;
    }
    StartRoutine(AnimateButton());
}

void AnimateColorImage::FadeTo(Color imageTarget, Color labelTarget) {
    if (UiImage* image = img.Get()) image->CrossFadeColor(imageTarget, timeOut, false, false);
    if (Text* text = label.Get()) text->CrossFadeColor(labelTarget, timeOut, false, false);
}

Routine AnimateColorImage::AnimateButton() {
    while (true) {
        // Either the flag or disabling the component rests the pulse (the shop does both).
        if (!isEnable || !enabled()) {
            // Yielding a frame here keeps the resting loop from spinning forever inside one
            // resume.
            co_await Wait::Frame();
            continue;
        }
        FadeTo(imgFadeColor, labelFadeColor);
        // The wait matches the fade time, so a full pulse lasts 0.6 s when timeOut is 0.3.
        co_await Wait::Seconds(timeOut);
        FadeTo(imgColor, labelColor);
        co_await Wait::Seconds(timeOut);
    }
}
