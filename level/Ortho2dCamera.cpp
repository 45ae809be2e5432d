/*
 * Ties the camera's orthographic size to its pixel height, once on creation or after each frame's
 * updates as well.
 */
#include "level/Ortho2dCamera.h"

#include "engine/GameObject.h"
#include "engine/scene/Camera.h"

void Ortho2dCamera::Awake() {
    // The engine's cameras are orthographic already.
    if (uniform) SetUniform();
}

void Ortho2dCamera::LateUpdate() {
    if (autoSetUniform && uniform) SetUniform();
}

void Ortho2dCamera::SetUniform() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) return;
    // The halving is in whole numbers: 721 pixels give 360.
    float size = static_cast<float>(camera->pixelHeight() / 2);
    if (camera->orthographicSize != size) camera->orthographicSize = size;
}
