#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class Animator;

// Starts its animations at its first frame: each set one that plays nothing yet begins its first state.
class AutoPlayAnimate : public Component {
public:
    std::vector<Ref<Animator>> animationArray;

    void Start() override;
};
