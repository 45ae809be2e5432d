#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class Button;

// One upgrade button of the upgrade scene: selecting it shows the upgrade's pressed icon, its
// description and, when it can be bought now, the buy button; deselecting it gives it back the
// icon it had.
class SelectedButtonUpgrade : public Component, public ISelectHandler, public IDeselectHandler {
public:
    // The button; taken from its own object at the first frame when not set.
    Ref<Button> btn;
    // The sprite shown before the selection.
    std::string spriteSave;

    void Start() override;
    virtual void OnSelect(BaseEventData& eventData) override;
    virtual void OnDeselect(BaseEventData& eventData) override;

private:
    bool Interactable() const;
};
