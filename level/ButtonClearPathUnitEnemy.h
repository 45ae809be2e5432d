#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class UiImage;

// The press-and-hold button that removes the road markers for good: a press held for at least
// three seconds of real time clears them; a shorter one, or another finger's release, does nothing.
class ButtonClearPathUnitEnemy : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    static constexpr double HoldSeconds = 3;

    // Real seconds of the last press, and the pointer that pressed.
    double timeStamp = 0;
    int PointerId = 0;
    // Optional ring that fills while the press is held.
    Ref<UiImage> HoldProgress;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void Update() override;

private:
    bool pressed_ = false;
};
