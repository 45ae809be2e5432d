#pragma once
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

class Scrollbar;

// A scroll view: its content moves inside a viewport as the player drags it (or turns the
// wheel), glides on after a release and springs back inside its bounds. The viewport usually
// carries a Mask so the content shows only inside it.
class ScrollRect : public UiBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType {
        Unrestricted,  // the content may leave the viewport
        Elastic,       // it may be pulled past the edges and springs back
        Clamped,       // it stops at the edges
    };

    Ref<RectTransform> content;
    // The visible area; this object's own rectangle when left empty.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the spring back takes, roughly.
    float elasticity = 0.1f;
    bool inertia = true;
    // The share of speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    // Canvas units per wheel notch.
    float scrollSensitivity = 1;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    // Runs with the normalized position whenever the content moves.
    UiEvent<Vec2> onValueChanged;

    // Canvas units per second the content glides at.
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }

    // Where the view is scrolled to, each axis 0..1: 0 the left or bottom end, 1 the right or top.
    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 value);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);

    // The content's bounds and the viewport's, in the viewport's units (the content's at least as
    // large as the viewport, as the scrolling sees it).
    Rect contentBounds() const;
    Rect viewBounds() const;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    struct Bounds {
        Rect view;
        Rect content;
    };
    RectTransform& viewRect() const;
    Bounds CurrentBounds() const;
    Vec2 CalculateOffset(const Bounds& b, Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    void SetNormalizedPosition(float value, int axis);
    void UpdateScrollbars(const Bounds& b, Vec2 offset);

    Vec2 velocity_{};
    bool dragging_ = false;
    bool scrolling_ = false;
    Vec2 pointerStartLocal_{};
    Vec2 contentStartPosition_{};
    Vec2 previousPosition_{};
    Rect previousContentBounds_{};
    Rect previousViewBounds_{};
    bool hasPrevious_ = false;
    void HookScrollbars();
    void UnhookScrollbars();

    Ref<Scrollbar> hookedHorizontal_;
    Ref<Scrollbar> hookedVertical_;
    int horizontalListener_ = 0;
    int verticalListener_ = 0;
};
