#pragma once
#include "engine/Component.h"

// Gives the orthographic camera on its object one world unit per screen pixel: its size becomes
// half its pixel height.
class Ortho2dCamera : public Component {
public:
    // Set the size when created.
    bool uniform = true;
    // Keep setting it each frame (with uniform), after every other frame update.
    bool autoSetUniform = false;

    void Awake() override;
    void LateUpdate() override;
    // The size := pixel height / 2 (whole numbers), when it differs.
    void SetUniform();
};
