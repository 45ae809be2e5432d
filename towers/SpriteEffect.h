#pragma once
#include "engine/Component.h"

class SpriteRenderer;

// A fading sprite decal (a scorch, a stain): shown for LifeTime seconds, then its colour runs
// down to transparent black at the rate FadeTime and the decal's object is destroyed.
class SpriteEffect : public Component {
public:
    // The decal's sprite; the object's own when the template gives none.
    SpriteRenderer* sprite = nullptr;
    // Seconds before the fade starts.
    float LifeTime = 3;
    // The fade's rate: the share of the way to transparent black covered per second.
    float FadeTime = 3;
    // Turn to a random whole angle at the first frame, and size the sprite by ScaleXY.
    bool isRandomAngle = true;
    float ScaleXY = 1;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;
};
