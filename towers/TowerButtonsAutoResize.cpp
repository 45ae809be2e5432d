/*
 * Shifts its own object horizontally once at start, keeping the local y; without a main camera it
 * stays put.
 */
#include "towers/TowerButtonsAutoResize.h"

#include "engine/Transform.h"
#include "engine/scene/Camera.h"

void TowerButtonsAutoResize::Start() {
    myTransform = &transform();
    Camera* camera = Camera::main();
    if (!camera) return;
    float x = (2 * camera->orthographicSize * camera->aspect()) / 30 * (-13.5f);
    myTransform->SetLocalPosition({x, myTransform->localPosition().y});
}
