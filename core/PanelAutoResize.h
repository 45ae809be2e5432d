#pragma once
#include "engine/Component.h"

// Keeps the screen's width, height and proportion in its fields each frame.
class PanelAutoResize : public Component {
public:
    float width = 0, height = 0, scalePr = 0, scale1 = 0;

    void Update() override;
};
