#pragma once
#include "engine/Component.h"

class Transform;

// Places the lower menu 8.5 world units inside the right edge of the main camera's view, at its first frame.
class DownMenuButtonsAutoResize : public Component {
public:
    Transform* myTransform = nullptr;

    void Start() override;
};
