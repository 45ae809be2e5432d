#pragma once
#include <cstdint>

#include "engine/Component.h"

class Canvas;
class RectTransform;

// What a user-interface component does for the canvas pass, so the pass can sort an object's
// components with one cast each.
enum class UiRole : uint32_t {
    None = 0,
    Rect = 1u << 0,
    Graphic = 1u << 1,
    Mask = 1u << 2,
    LayoutGroup = 1u << 3,
    SizeFitter = 1u << 4,
    CanvasGroup = 1u << 5,
    Canvas = 1u << 6,
    Effect = 1u << 7,
    LayoutElement = 1u << 8,
};

// Base of the user-interface components: their rectangle, their canvas and whether they act now.
// A component with a role joins its object's rectangle when it wakes, so the canvas pass finds
// it without looking through every component; a subclass that overrides Awake or OnDestroy calls
// these too.
class UiBehaviour : public Component {
public:
    virtual UiRole role() const { return UiRole::None; }

    void Awake() override;
    void OnDestroy() override;

    // Enabled and on an active object.
    bool IsActive() const { return isActiveAndEnabled(); }
    // The rectangle of this object, added when the object has none.
    RectTransform& rectTransform() const;
    // The nearest canvas at or above this object, or null.
    Canvas* canvas() const;

private:
    friend class RectTransform;
    RectTransform* joined_ = nullptr;
};
