#pragma once
#include <string_view>

#include "engine/Component.h"
#include "engine/ui/AnimationEventReceiver.h"

// The animation events of the level's panels: the end of the shop panel's hide animation
// restarts game time.
class UIAnimationEvent : public Component, public IAnimationEventReceiver {
public:
    // Restarts game time when the level engine has started.
    void PanelShopHideEvent();
    bool OnAnimationEvent(std::string_view functionName) override;
};
