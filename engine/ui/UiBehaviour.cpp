#include "engine/ui/UiBehaviour.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

RectTransform& UiBehaviour::rectTransform() const {
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) return *rt;
    return *gameObject()->AddComponent<RectTransform>();
}

Canvas* UiBehaviour::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }
