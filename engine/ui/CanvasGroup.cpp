/*
 * Walks from an object up to the root: the nearest group decides against input, or ends the walk
 * when it ignores its parents.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        RectTransform* rt = RectTransform::Of(t->gameObject());
        if (!rt || !rt->holdsGroups()) continue;
        for (UiBehaviour* part : rt->parts()) {
            if (part->role() != UiRole::CanvasGroup || !part->isActiveAndEnabled()) continue;
            auto* group = static_cast<CanvasGroup*>(part);
            // Tested before ignoreParentGroups, so a switched-off group refuses even when it
            // ignores its parents.
            if (!group->interactable) return false;
            if (group->ignoreParentGroups) return true;
        }
    }
    return true;
}
