#pragma once
#include "engine/ui/UiBehaviour.h"

// Fades, locks or lets pointers through a whole branch of the interface at once.
class CanvasGroup : public UiBehaviour {
public:
    // Multiplies the alpha of every graphic below.
    float alpha = 1;
    // Off: no control below takes input.
    bool interactable = true;
    // Off: pointers pass through every graphic below.
    bool blocksRaycasts = true;
    // Stops the groups further up from acting on this branch.
    bool ignoreParentGroups = false;

    UiRole role() const override { return UiRole::CanvasGroup; }
    // Whether the groups at and above an object let its controls take input.
    static bool AllowsInteraction(const GameObject& object);
};
