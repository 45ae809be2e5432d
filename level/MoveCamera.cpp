/*
 * Pushes its object by a fixed length in the mouse's direction at each fixed step with the left
 * button held, however fast the mouse moves.
 */
#include "level/MoveCamera.h"

#include "engine/GameObject.h"
#include "engine/input/Input.h"

void MoveCamera::FixedUpdate() {
    if (++steps_ % 60 == 0) ++FrameCount;
    if (!Input::GetMouseButton(0)) {
        pressed_ = false;
        return;
    }
    Vec2 mouse = Input::mousePosition();
    // The first held step only records the pointer, so a new press causes no jump.
    if (pressed_) {
        // Screen pixels run down, the world up.
        Vec2 moved{mouse.x - lastMouse_.x, lastMouse_.y - mouse.y};
        if (moved.SqrLength() > 0) transform().SetPosition(transform().position() + moved.Normalized() * Velosity);
    }
    lastMouse_ = mouse;
    pressed_ = true;
}
