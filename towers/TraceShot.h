#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class EngineLevel;
class Transform;

// A tracer that flies from centerFloat to TargetCoordinateFloat at Velosity units a 60th of a
// second and removes itself on arrival. No code makes one or sets its points: it acts only where
// a template carries it.
class TraceShot : public Component {
public:
    Ref<EngineLevel> engineLevel;
    Vec2 TargetCoordinateFloat{};
    Vec2 centerFloat{};
    float Velosity = 0;
    float direction = 0;
    Transform* myTransform = nullptr;
    // The distance left at the last frame.
    float R = 0;

    void Start() override;
    void Update() override;
    // One frame's flight of `deltaTime` seconds.
    void Step(float deltaTime);
};
