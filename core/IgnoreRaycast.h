#pragma once
#include "engine/Component.h"
#include "engine/ui/EventHandlers.h"

// Makes its object transparent to pointers: every hit test on it says no (an item while it is dragged).
class IgnoreRaycast : public Component, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vec2 screenPoint) override {
        (void)screenPoint;
        return false;
    }
};
