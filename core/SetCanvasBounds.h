#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class RectTransform;

// Fits a panel into the screen's safe area while the device lies landscape-left (the notch's
// side), and back to the whole screen while it lies landscape-right.
class SetCanvasBounds : public Component {
public:
    Ref<RectTransform> panel;
    // The area last applied, and the panel's rectangle at its first frame.
    Rect lastSafeArea{0, 0, 0, 0};
    Rect defaultArea{0, 0, 0, 0};

    void Start() override;
    void Update() override;
    // Anchors the panel to a safe area given in screen pixels, its left inset cut to two thirds.
    void ApplySafeArea(Rect area);
};
