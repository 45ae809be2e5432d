#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiSprite.h"

class Graphic;

// The tints of a control's target graphic in each of its states.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
    // Seconds of real time a change of tint takes.
    float fadeDuration = 0.1f;
};

// Sprites shown on the target image in each state (empty: the image's own sprite).
struct SpriteState {
    UiSprite highlightedSprite;
    UiSprite pressedSprite;
    UiSprite selectedSprite;
    UiSprite disabledSprite;
};

// Base of the controls a player works (button, toggle, slider, scroll bar): whether it takes
// input, its look in the normal, highlighted, pressed, selected and disabled states, and
// selection by a press.
class Selectable : public UiBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    // The graphic that shows the state; the graphic of the same object when left empty.
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Takes input: interactable itself and under no canvas group that forbids it.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // Makes this control the event system's selected object.
    void Select();

    // The control's kind as the state dump names it.
    virtual const char* kind() const { return "Selectable"; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void DumpState(nlohmann::json& fields) const override;

protected:
    bool isPointerInside() const { return pointerInside_ > 0; }
    bool isPointerDown() const { return pointerDown_; }
    // Shows the current state (at once, or with the colour fade).
    void EvaluateAndTransition(bool instant = false);
    virtual void DoStateTransition(SelectionState state, bool instant);

private:
    bool interactable_ = true;
    int pointerInside_ = 0;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    SelectionState shown_ = SelectionState::Normal;
    bool shownOnce_ = false;
};
