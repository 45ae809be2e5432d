#pragma once
#include "engine/Math.h"
#include "engine/ui/UiBehaviour.h"

// A drop shadow under the graphic of its object; switched on and off by enabling the component.
class Shadow : public UiBehaviour {
public:
    Color effectColor{0, 0, 0, 0.5f};
    // The offset in canvas units: x right, y up (so (1, -1) falls right and below).
    Vec2 effectDistance{1, -1};
    // Multiplies the shadow's alpha by the graphic's own.
    bool useGraphicAlpha = true;

    UiRole role() const override { return UiRole::Effect; }
    // A shadow draws once at its offset; an outline draws round the graphic.
    virtual bool isOutline() const { return false; }
};
