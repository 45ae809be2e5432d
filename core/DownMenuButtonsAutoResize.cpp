/*
 * Sets the object's local x from the camera's view and keeps its y; without a main camera nothing
 * moves.
 */
#include "core/DownMenuButtonsAutoResize.h"

#include "engine/GameObject.h"
#include "engine/scene/Camera.h"

void DownMenuButtonsAutoResize::Start() {
    myTransform = &transform();
    Camera* camera = Camera::main();
    if (!camera) return;
    // Half the view's width is size times aspect: 10 and 1.5 give x = 15 - 8.5 = 6.5.
    myTransform->SetLocalPosition({camera->orthographicSize * camera->aspect() - 8.5f, myTransform->localPosition().y});
}
