#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

class Text;

// A label that shows the data manager's measured frame rate, refreshed every half second of game time.
class FramesPerSecond : public Component {
public:
    Ref<Text> textMesh;
    static inline float updateInterval = 0.5f;

    void Start() override;

private:
    Routine ShowFps();
};
