#pragma once
#include "engine/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

class Graphic;
class ToggleGroup;

// An on/off control (a check box, one choice of a toggle group). Its value-changed handlers run
// whenever the value changes, by a click or by code.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition { None, Fade };

    // The check mark: shown while on.
    Ref<Graphic> graphic;
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the value and runs the handlers when it changes; inside a group, switching one on
    // switches the others off, and the last one on stays on unless the group allows none.
    void SetIsOn(bool value);
    // Sets the value without running the handlers (the group's rule still holds).
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    const char* kind() const override { return "Toggle"; }
    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void PlayEffect(bool instant);
    void Join(ToggleGroup* group);

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};
