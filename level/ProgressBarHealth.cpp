/*
 * Runs a health bar that works only while it is seen. ShowHit stores the health share, restarts
 * the countdown and enables the component. Step, called from Update or directly, then switches the
 * parts on, redraws them and counts down, and at the end hides them and disables the component
 * again.
 */
#include "level/ProgressBarHealth.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/UiImage.h"

namespace {
void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get(); o && o->activeSelf() != active) o->SetActive(active);
}
}  // namespace

void ProgressBarHealth::UpdateCache() {
    // These flags are a snapshot: after a reference is replaced they keep the old answer until the
    // next call.
    is_imageProgress = static_cast<bool>(imageProgress);
    is_spriteProgress = static_cast<bool>(spriteProgress);
    is_spriteBorder = static_cast<bool>(spriteBorder);
}

void ProgressBarHealth::Init() {
    isShowProgressBar = false;
    isBeginShowProgressBar = false;
    progressValue = 1;
    timeLeft = 0;
    UpdateCache();
    for (const Ref<GameObject>* part : {&spriteProgress, &spriteBorder}) {
        GameObject* o = part->Get();
        if (!o) continue;
        SetActive(*part, false);
        o->transform().SetLocalPosition({-0.05f, 0});
        o->transform().SetAngle(0);
        o->transform().SetLocalScale({sizeBar, sizeBar});
    }
}

void ProgressBarHealth::ShowHit(float value) {
    progressValue = value;
    timeLeft = 3;
    isShowProgressBar = true;
    SetEnabled(true);
}

void ProgressBarHealth::ShowProgress() {
    // The limits belong to the upper band: exactly 0.3 is orange and exactly 0.6 is green.
    progressColor = progressValue < 0.3f ? Color{1, 0, 0, 0.6f}
                    : progressValue < 0.6f ? Color{1, 0.7f, 0, 0.6f}
                                           : Color{0, 1, 0, 0.6f};
    if (UiImage* image = imageProgress.Get()) {
        image->fillAmount = progressValue;
        image->color = progressColor;
    }
    // Only the width follows the health: with sizeBar 2 and half the health left, the scale is 1
    // by 2.
    if (GameObject* bar = spriteProgress.Get()) bar->transform().SetLocalScale({sizeBar * progressValue, sizeBar});
}

// A shown bar levels and scales its bar and frame each frame.
void ProgressBarHealth::Prefetch(uint8_t) const {
    if (!isShowProgressBar) return;
    spriteProgress.Prefetch(128);
    spriteBorder.Prefetch(128);
}

void ProgressBarHealth::Update() {
    Step(Time::deltaTime());
}

void ProgressBarHealth::Step(float df) {
    // A hidden bar sleeps (once started, so that a hit wakes it at once) until ShowHit.
    if (!isShowProgressBar) {
        SetEnabled(false);
        return;
    }
    if (!isBeginShowProgressBar) {
        // Switches the parts on once per showing; a further hit on a bar already shown only
        // changes the value and restarts the time.
        isBeginShowProgressBar = true;
        SetActive(spriteProgress, true);
        SetActive(spriteBorder, true);
    }
    ShowProgress();
    // Only a share from 0.6 to 1 counts down. A hit leaving 0.8 hides the bar after 3 s, while one
    // leaving 0.5 keeps it up until a later hit leaves more or Init resets it.
    if (progressValue >= 0.6f && progressValue <= 1) {
        if (timeLeft > 0) timeLeft -= df;
        if (timeLeft < 0) {
            SetActive(spriteProgress, false);
            SetActive(spriteBorder, false);
            isShowProgressBar = false;
            isBeginShowProgressBar = false;
            SetEnabled(false);
        }
    }
    if (GameObject* bar = spriteProgress.Get()) bar->transform().SetAngle(0);
    if (GameObject* border = spriteBorder.Get()) border->transform().SetAngle(0);
}
