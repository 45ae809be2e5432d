#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Quaternion.h"

class Transform;

// Tilts its object a little toward the pointer: at most `range` degrees about the vertical (y)
// and the horizontal (x) axis, easing there as the pointer moves. No level carries it.
class CameraEffectMouse : public Component {
public:
    // The largest tilt about y and about x, in degrees.
    Vec2 range{5, 3};
    Transform* mTrans = nullptr;
    // The local rotation at the first frame.
    Quaternion mStart;
    // The eased pointer offset from the screen's middle, -1..1 on each axis (y up).
    Vec2 mRot{0, 0};

    void Start() override;
    void Update() override;
};
