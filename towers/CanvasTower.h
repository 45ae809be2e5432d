#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

class RectTransform;
class UiImage;
class Text;
class ButtonCollider;

// The small world canvas of a tower: its hell-fire and upgrade rings (drawn by fill amount),
// the upgrade-percent and damage labels and the tap area. A plain record of references that
// the canvas template sets.
class CanvasTower : public Component {
public:
    Ref<RectTransform> progressHellFireTransform;
    Ref<RectTransform> progressUpgradeTransform;
    Ref<UiImage> progressHellFireStatus;
    Ref<UiImage> progressUpgradeStatus;
    Ref<Text> labelUpgrade;
    // May be absent.
    Ref<Text> labelDamageLog;
    Ref<ButtonCollider> buttonCollider;
};
