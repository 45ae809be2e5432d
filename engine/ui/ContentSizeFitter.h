#pragma once
#include "engine/ui/UiBehaviour.h"

class RectTransform;

// Sizes its rectangle to what the layout group of its object needs (a scroll view's content
// growing with its rows).
class ContentSizeFitter : public UiBehaviour {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    UiRole role() const override { return UiRole::SizeFitter; }
    // Sets the rectangle's size on the fitted axes.
    void Fit(RectTransform& self);
};
