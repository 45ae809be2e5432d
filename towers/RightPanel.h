#pragma once
#include "engine/Component.h"

class Transform;

// A world-space panel that slides in at the right edge of the view and back out of it: shown it
// stands 3.2 units in from that edge at depth 1, hidden at depth −7 behind the interface. The 2D
// transform has no depth, so the panel keeps its own, and a canvas group on its object (when
// there is one) hides it and lets pointers through while it is behind.
class RightPanel : public Component {
public:
    // Its own transform, from its first frame.
    Transform* myTransform = nullptr;
    // The panel is shown (it counts as shown from the start).
    bool isEnable = true;
    // The panel's local depth.
    float localZ = ShownZ;

    static constexpr float ShownZ = 1;
    static constexpr float HiddenZ = -7;
    // How far in from the view's right edge the panel stands, in world units.
    static constexpr float EdgeInset = 3.2f;

    void Start() override;
    void Show();
    void Hide();

private:
    void Place(float z);
};
