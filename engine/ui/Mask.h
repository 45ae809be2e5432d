#pragma once
#include "engine/ui/UiBehaviour.h"

// Clips the objects below to this object's rectangle (on the screen, as an upright rectangle):
// they are drawn and hit only inside it. A scroll view's viewport carries one.
class Mask : public UiBehaviour {
public:
    // Draws the graphic of the masking object itself.
    bool showMaskGraphic = true;

    UiRole role() const override { return UiRole::Mask; }
};
