#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

class Transform;

// A panel shown or hidden by moving it in depth: at depth 1 it is in view, at −7 behind the
// interface. The 2D transform has no depth, so the panel keeps its own and a canvas group on its
// object (when there is one) hides it and lets pointers through while it is behind.
class SettingPanel : public Component {
public:
    Transform* myTransform = nullptr;
    // The panel is shown.
    bool isEnable = true;
    // The panel's local depth.
    float localZ = 1;

    static constexpr float ShownZ = 1;
    static constexpr float HiddenZ = -7;

    void Start() override;
    void Show();
    void Hide();

private:
    void SetDepth(float z);
};
