/*
 * Takes the preferred size from the object's first enabled layout group, else from its layout
 * element, and writes it into the rectangle as an offset from its anchors.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

void ContentSizeFitter::Fit(RectTransform& self) {
    if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
    Vec2 preferred = self.size();
    bool known = false;
    for (const auto& c : gameObject()->components()) {
        auto* group = dynamic_cast<LayoutGroup*>(c.get());
        if (group && group->isActiveAndEnabled()) {
            preferred = group->PreferredSize(self);
            known = true;
            break;
        }
    }
    if (!known) {
        auto* e = LayoutElement::Of(*gameObject());
        if (!e) return;
        // A negative preference means unset and keeps the current size.
        if (e->preferredWidth >= 0) preferred.x = e->preferredWidth;
        if (e->preferredHeight >= 0) preferred.y = e->preferredHeight;
    }
    Vec2 size = self.size();
    if (horizontalFit == FitMode::PreferredSize) size.x = preferred.x;
    if (verticalFit == FitMode::PreferredSize) size.y = preferred.y;
    Vec2 p = self.ParentSize();
    // The anchors' span is subtracted: anchors 0 and 1 in a parent 300 wide store 200 for a width
    // of 500.
    self.sizeDelta = {size.x - (self.anchorMax.x - self.anchorMin.x) * p.x,
                      size.y - (self.anchorMax.y - self.anchorMin.y) * p.y};
}
