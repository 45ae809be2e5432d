/*
 * Holds an on/off value and fades its mark to match. Clicks and code go through Set, which lets an
 * active group overrule the change before the mark and the handlers see it. Enabling joins the
 * group and disabling leaves it.
 */
#include "engine/ui/Toggle.h"

#include <nlohmann/json.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    isOn_ = value;
    ToggleGroup* g = group_.Get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        // isOn_ is already stored, so AnyTogglesOn counts this toggle's new value. When the last
        // one goes off and the group forbids that, it is put back on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* mark = graphic.Get()) mark->CrossFadeAlpha(isOn_ ? 1.f : 0.f, instant ? 0.f : 0.1f, true);
}

void Toggle::Join(ToggleGroup* g) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    if (g && IsActive()) g->RegisterToggle(this);
    if (g && isOn_ && IsActive()) g->NotifyToggleOn(this, true);
}

void Toggle::SetGroup(ToggleGroup* g) {
    // Join must run before group_ is replaced, because it finds the old group there to leave it.
    Join(g);
    group_ = g;
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    Join(group_.Get());
    PlayEffect(true);
}

void Toggle::OnDisable() {
    // Leaves the group's list but keeps group_, so OnEnable can join again, at the end of the
    // order.
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::DumpState(nlohmann::json& fields) const {
    Selectable::DumpState(fields);
    fields["isOn"] = isOn_;
}
