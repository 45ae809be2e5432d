#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// A one-off cover over a camera's view: it sits on the camera (the object tagged "PanelCamera",
// else "MainCamera"), fades from clear to opaque or the other way in steps of 0.05 a frame, and
// then removes itself. It paints with the first sprite or mesh renderer on its object or below.
class FadeCamera : public Component {
public:
    // 0 fades in (clear to opaque), 1 fades out (opaque to clear); another value only sets that
    // alpha and starts no fade.
    int alphaStart = 1;
    static constexpr float AlphaStep = 0.05f;
    // The cover's size on the camera, in its picture's units.
    static constexpr float CoverScale = 30;

    void Awake() override;
    // The fade, once a frame at the frame's end; the cover is removed the frame after its last step.
    Routine Blackout(bool inverse);

    // The cover's colour now (white, opaque, when it has no renderer).
    Color CoverColor() const;

private:
    void SetCoverColor(Color color);
};
