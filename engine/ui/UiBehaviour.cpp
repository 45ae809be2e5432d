/*
 * Ties a component to its object's rectangle: Awake finds or adds the rectangle, keeps it in
 * joined_ and joins it, and OnDestroy leaves it.
 */
#include "engine/ui/UiBehaviour.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

RectTransform& UiBehaviour::rectTransform() const {
    if (joined_) return *joined_;
    if (auto* rt = RectTransform::Of(*gameObject())) return *rt;
    return *gameObject()->AddComponent<RectTransform>();
}

Canvas* UiBehaviour::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

void UiBehaviour::Awake() {
    UiRole r = role();
    if (r == UiRole::None || r == UiRole::Rect || joined_) return;
    joined_ = &rectTransform();
    joined_->Join(this);
}

void UiBehaviour::OnDestroy() {
    if (joined_) joined_->Leave(this);
    // Cleared so that a second call does not leave the rectangle twice.
    joined_ = nullptr;
}
