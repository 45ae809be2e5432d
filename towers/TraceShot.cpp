/*
 * Moves a tracer straight toward its target point, a step each frame, and destroys its node once
 * the distance left is below its speed.
 */
#include "towers/TraceShot.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "level/EngineLevel.h"

void TraceShot::Start() {
    myTransform = &transform();
    // The level engine is the grandparent of the tracer's node.
    if (Transform* parent = transform().parent())
        if (Transform* grandparent = parent->parent()) engineLevel = grandparent->gameObject().GetComponent<EngineLevel>();
    Velosity = 30;
    direction = 0;
    transform().SetAngle(180);
}

void TraceShot::Update() {
    Step(Time::deltaTime());
}

void TraceShot::Step(float deltaTime) {
    const Vec2 way = TargetCoordinateFloat - centerFloat;
    R = std::sqrt(way.x * way.x + way.y * way.y);
    // At a 60th of a second per frame a speed of 30 moves it 30 units. The test on R avoids a
    // division by zero.
    if (R > 0) centerFloat = centerFloat + way * (Velosity * deltaTime * 60 / R);
    transform().SetPosition(centerFloat);
    if (Velosity > R) GameObject::Destroy(gameObject());
}
