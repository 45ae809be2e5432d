/*
 * Turns pointer, selection and interactability changes into one visible state. The event handlers
 * update the input fields and then call EvaluateAndTransition, which takes the state from
 * currentSelectionState and has DoStateTransition tint the target graphic or swap its sprite. What
 * was last shown is remembered, so an unchanged state does not restart a fade. Disabling clears
 * the input fields, and enabling shows the state afresh.
 */
#include "engine/ui/Selectable.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiImage.h"

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    if (!value) {
        // A control that stops taking input lets go of its selection.
        EventSystem* es = EventSystem::current();
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(*gameObject()); }

// The order of the tests is the priority. A pressed control stays Pressed while the pointer is
// dragged off it, and a selected one under the pointer shows Selected, not Highlighted.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_ > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    if (es && IsActive() && IsInteractable()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    if (IsInteractable() && eventData.eventSystem) eventData.eventSystem->SetSelectedGameObject(gameObject(), eventData);
    pointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++pointerInside_;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    // An exit can arrive after OnDisable has zeroed the count. Going to -1 would make the next
    // enter count to 0, and the control would not highlight.
    if (pointerInside_ > 0) --pointerInside_;
    EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransition();
}

void Selectable::Awake() {
    UiBehaviour::Awake();
    // A graphic assigned beforehand wins; the object's own is just the fallback.
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

void Selectable::OnDisable() {
    pointerInside_ = 0;
    pointerDown_ = false;
    hasSelection_ = false;
    // Calls DoStateTransition directly because EvaluateAndTransition returns early on an inactive
    // control. Clearing shownOnce_ afterwards makes the next evaluation draw whatever shown_ still
    // holds, and without a fade.
    DoStateTransition(SelectionState::Normal, true);
    shownOnce_ = false;
}

void Selectable::LateUpdate() {
    // Canvas groups change without telling their controls: look once a frame.
    if (currentSelectionState() != shown_) EvaluateAndTransition();
}

// An inactive control records nothing, so its state is worked out again once it is active.
// `instant` also forces a redraw of a state already shown, and the first showing never fades.
void Selectable::EvaluateAndTransition(bool instant) {
    if (!IsActive()) return;
    SelectionState state = currentSelectionState();
    if (shownOnce_ && state == shown_ && !instant) return;
    DoStateTransition(state, instant || !shownOnce_);
    shown_ = state;
    shownOnce_ = true;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* target = targetGraphic.Get();
    if (!target) return;
    if (transition == Transition::ColorTint) {
        Color tint = colors.normalColor;
        switch (state) {
            case SelectionState::Normal: tint = colors.normalColor; break;
            case SelectionState::Highlighted: tint = colors.highlightedColor; break;
            case SelectionState::Pressed: tint = colors.pressedColor; break;
            case SelectionState::Selected: tint = colors.selectedColor; break;
            case SelectionState::Disabled: tint = colors.disabledColor; break;
        }
        // The multiplier scales alpha too: with 2, the default disabled alpha of 0.5 becomes 1.
        float m = colors.colorMultiplier;
        target->CrossFadeColor({tint.r * m, tint.g * m, tint.b * m, tint.a * m}, instant ? 0 : colors.fadeDuration, true,
                               true);
    } else if (transition == Transition::SpriteSwap) {
        // Sprites need a UiImage; another kind of graphic is left as it is. A swap happens at
        // once, whatever `instant` says.
        auto* image = dynamic_cast<UiImage*>(target);
        if (!image) return;
        switch (state) {
            case SelectionState::Normal: image->overrideSprite.clear(); break;
            case SelectionState::Highlighted: image->overrideSprite = spriteState.highlightedSprite; break;
            case SelectionState::Pressed: image->overrideSprite = spriteState.pressedSprite; break;
            case SelectionState::Selected: image->overrideSprite = spriteState.selectedSprite; break;
            case SelectionState::Disabled: image->overrideSprite = spriteState.disabledSprite; break;
        }
    }
}

// Reports the effective answer, so an interactable control under a canvas group that forbids input
// is dumped as false.
void Selectable::DumpState(nlohmann::json& fields) const { fields["interactable"] = IsInteractable(); }
