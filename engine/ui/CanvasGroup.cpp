#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (!group || !group->isActiveAndEnabled()) continue;
            if (!group->interactable) return false;
            if (group->ignoreParentGroups) return true;
        }
    }
    return true;
}
