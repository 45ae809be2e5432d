#pragma once
#include "engine/ui/UiBehaviour.h"

class GameObject;

// Sizes a child asks of the layout group above it; -1 leaves a size to the group.
class LayoutElement : public UiBehaviour {
public:
    // The group passes over this child and leaves its rectangle alone.
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    // Shares of the space left over.
    float flexibleWidth = -1;
    float flexibleHeight = -1;

    UiRole role() const override { return UiRole::LayoutElement; }
    // The enabled layout element of an object, or null.
    static LayoutElement* Of(const GameObject& object);
};
