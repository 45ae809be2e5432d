#pragma once
#include <vector>

#include "engine/Object.h"
#include "engine/ui/UiBehaviour.h"

class Toggle;

// Makes its toggles a choice of one: switching one on switches the others off. Unless
// `allowSwitchOff`, one always stays on (the first, when none was).
class ToggleGroup : public UiBehaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The toggles that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    // Switches every toggle off (running their handlers when asked), even without switch-off.
    void SetAllTogglesOff(bool sendCallback = true);
    // Keeps the rule: one on when switch-off is not allowed, never more than one.
    void EnsureValidState();
    // The toggles of the group, in the order they joined.
    std::vector<Toggle*> Toggles() const;

    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

private:
    friend class Toggle;
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool sendCallback);

    std::vector<Ref<Toggle>> toggles_;
};
