#pragma once
#include "engine/Component.h"

// Kept for the scenes that carry it; its first frame does nothing.
class DisableObjectInEditor : public Component {
public:
    void Start() override {}
};
