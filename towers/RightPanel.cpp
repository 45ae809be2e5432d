/*
 * Show and Hide act only on a change of state and leave the work to Place, which sets the x
 * position from the main camera and the visibility through the canvas group.
 */
#include "towers/RightPanel.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/ui/CanvasGroup.h"

void RightPanel::Start() {
    myTransform = &transform();
}

void RightPanel::Show() {
    // The flag starts true, so a first Show with no Hide before it places nothing.
    if (isEnable) return;
    isEnable = true;
    Place(ShownZ);
}

void RightPanel::Hide() {
    if (!isEnable) return;
    isEnable = false;
    Place(HiddenZ);
}

void RightPanel::Place(float z) {
    // Called before its first frame, it has not taken its transform yet.
    Transform& t = myTransform ? *myTransform : transform();
    Vec2 p = t.localPosition();
    if (Camera* camera = Camera::main()) {
        // Half the visible width in world units.
        float halfWidth = camera->orthographicSize * 2 * camera->aspect() * 0.5f;
        // An orthographic size of 5 and an aspect of 1.6 give a half width of 8, so x becomes 4.8.
        p.x = halfWidth - EdgeInset;
    }
    t.SetLocalPosition(p);
    localZ = z;
    if (CanvasGroup* group = GetComponent<CanvasGroup>()) {
        bool inView = z >= 0;
        group->alpha = inView ? 1.f : 0.f;
        group->blocksRaycasts = inView;
        group->interactable = inView;
    }
}
