#pragma once
#include "engine/Component.h"

// An empty component of a survival-map scene that was never built.
class SurvivalMap : public Component {
public:
    void Start() override {}
    void Update() override {}
};
