/*
 * Finds the first enabled layout element among an object's parts; the role check is what makes the
 * static cast valid.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

LayoutElement* LayoutElement::Of(const GameObject& object) {
    RectTransform* rt = RectTransform::Of(object);
    if (!rt) return nullptr;
    for (UiBehaviour* part : rt->parts())
        if (part->role() == UiRole::LayoutElement && part->isActiveAndEnabled()) return static_cast<LayoutElement*>(part);
    return nullptr;
}
