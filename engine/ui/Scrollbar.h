#pragma once
#include "engine/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

// A bar with a handle whose length shows how much of a scroll view is visible and whose place
// (0..1) shows and sets where it is scrolled to.
class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // The handle; its parent is the area it slides in.
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    // Above 1: the value snaps to that many evenly spaced steps.
    int numberOfSteps = 0;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The handle's length as a fraction of the bar (0..1).
    float size() const { return size_; }
    void SetSize(float size);

    const char* kind() const override { return "Scrollbar"; }
    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    void OnEnable() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    void Set(float value, bool sendCallback);
    void UpdateVisuals();
    RectTransform* Container() const;
    bool MayDrag(const PointerEventData& eventData) const;
    // The pointer along the bar as a fraction of where the handle may be, 0..1.
    bool PointerFraction(const PointerEventData& eventData, float& fraction, float& alongLocal) const;
    int axis() const;
    bool reversed() const;

    float value_ = 0;
    float size_ = 0.2f;
    float grabOffset_ = 0;
};
