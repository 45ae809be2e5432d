#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class Button;
class RectTransform;

// A short shrink of the pressed button, on real time so that it also shows while paused.
class ButtonScaleEffect : public Component, public IPointerDownHandler {
public:
    Vec2 from{1, 1};
    Vec2 to{0.975f, 0.975f};
    Ref<RectTransform> rt;
    Ref<Button> Btn;

    void Start() override;
    void OnPointerDown(PointerEventData& eventData) override;

private:
    Routine Shrink();
};
