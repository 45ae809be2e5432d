#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/ui/EventHandlers.h"

// The tap area of a bonus pick-up left on the map (on a part of the pick-up's object): touching it, pointing at it, or seven
// seconds of play give one strike of its kind, once; the pick-up then goes.
class StrikeBonusClick : public Component, public IPointerDownHandler, public IPointerEnterHandler {
public:
    // The kind the pick-up gives.
    std::string StrikeName;
    // Collected: it gives its strike once.
    bool isPress = false;
    // Seconds of working time until it collects itself.
    float timeLeft = 7;

    void Start() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    // Gives the strike and removes the pick-up (not while the options panel is open).
    void ButtonHandler();

private:
    Routine AutoClick();
};
