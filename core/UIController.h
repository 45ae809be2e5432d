#pragma once
#include "engine/Component.h"

// Kept for the scenes that carry it; it does nothing.
class UIController : public Component {
public:
    void Awake() override {}
    void OnDestroy() override {}
    void OnEnemyHit() {}
};
