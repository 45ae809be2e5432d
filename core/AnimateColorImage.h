#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class Text;
class UiImage;

// The pulse of the shop button until the shop has been opened once ("animbtnshop" stored).
class AnimateColorImage : public Component {
public:
    Ref<UiImage> img;
    Ref<Text> label;
    // The normal colours and the pulse colours (red, green and blue only: alpha stays).
    Color imgColor, labelColor, imgFadeColor, labelFadeColor;
    // The pulse runs while this is set and the component is enabled; the shop clears both.
    bool isEnable = false;
    // Seconds of game time for each half of a pulse.
    static inline float timeOut = 0.3f;

    void Start() override;

private:
    Routine AnimateButton();
    void FadeTo(Color imageTarget, Color labelTarget);
};
