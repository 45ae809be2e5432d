#pragma once
#include "core/IFadeImage.h"
#include "engine/Component.h"

// Lets the scene fade work the user-interface image on the same object: a full-screen black
// image that covers or reveals the level.
class UiImageFade : public Component, public IFadeImage {
public:
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) override;
};
