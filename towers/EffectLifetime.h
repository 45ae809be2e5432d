#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"

// Removes its object a number of seconds of game time after it was made (a one-off effect).
class EffectLifetime : public Component {
public:
    float lifeTime = 2;
    void Start() override { GameObject::Destroy(gameObject(), lifeTime); }
};
