#pragma once
#include "engine/Object.h"
#include "engine/ui/Button.h"

class Text;

// One of the tower panel's five target-mode buttons, which lie on top of each other: only the
// button of the selected tower's mode is interactable, and only that one shows its caption and
// takes the pointer, so the player sees and presses the mode the tower is in.
class TowerPanelModeButton : public Button {
public:
    // The mode's caption, shown only while the button is interactable.
    Ref<Text> caption;

protected:
    void DoStateTransition(SelectionState state, bool instant) override;
};
