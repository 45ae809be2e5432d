#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class PathManager;

// A unit that runs along a waypoint path on its own, by frame time, facing its way. The levels'
// enemies move by their roads instead; nothing in the game creates this one.
class UnitEnemyMove : public Component {
public:
    Ref<PathManager> pathManager;
    float MaxVelosity = 4;
    float delayFactorCurrent = 1;
    // Its share of the path, 0..1.
    float positionPath = 0;

    void Start() override;
    void Update() override;
    // One frame's move by `deltaTime` seconds.
    void Step(float deltaTime);

    // The heading of a direction less a quarter turn, in radians.
    static float GetAngel(Vec2 direction);
    static float absf(float value);
};
