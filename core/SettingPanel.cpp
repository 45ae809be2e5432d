/*
 * Switches a panel in and out of view by the sign of its depth: Show and Hide pass a fixed depth
 * to SetDepth, which turns it into canvas-group settings.
 */
#include "core/SettingPanel.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"

void SettingPanel::Start() {
    myTransform = &transform();
}

void SettingPanel::Show() {
    // isEnable starts true, so a Show before the first Hide changes nothing.
    if (isEnable) return;
    isEnable = true;
    SetDepth(ShownZ);
}

void SettingPanel::Hide() {
    if (!isEnable) return;
    isEnable = false;
    SetDepth(HiddenZ);
}

void SettingPanel::SetDepth(float z) {
    localZ = z;
    if (CanvasGroup* group = GetComponent<CanvasGroup>()) {
        bool inView = z >= 0;
        group->alpha = inView ? 1.f : 0.f;
        group->blocksRaycasts = inView;
        group->interactable = inView;
    }
}
