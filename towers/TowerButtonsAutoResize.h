#pragma once
#include "engine/Component.h"

class Transform;

// Places the bar of tower buttons once, from the main camera's size: at x = −0.45 × the visible
// world width.
class TowerButtonsAutoResize : public Component {
public:
    Transform* myTransform = nullptr;
    void Start() override;
};
