/*
 * Scrolls by changing the content's anchored position, while everything is measured in the view's
 * own units. Drags, the wheel and the normalized setters move the content at once; LateUpdate then
 * adds gliding and spring-back, measures the drag speed and tells the scroll bars and listeners
 * about changes. CalculateOffset is the shared rule for the edges: it gives the correction that
 * would bring the content back, and each movement type decides how much of it to apply. Scroll
 * bars are hooked while the view is enabled and feed their value back through the normalized
 * setters.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Scrollbar.h"

namespace {

// Moves toward the target like a damped spring, with `velocity` carrying the motion from one call
// to the next. From 0 to 10 with smoothTime 0.1 and a step of 0.02, the first call returns about
// 0.62 and leaves a velocity of about 54.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step reached or passed the target from either side; the result then stops on
    // the target and the velocity ends at zero.
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0;
    }
    return output;
}

// How far an elastic content follows a pull past its edge.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result grows ever more slowly and never reaches viewSize: in a view of 100, a pull of
    // 100 shows as about 35 and keeps its sign.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Min(const Rect& r, int axis) { return axis == 0 ? r.x : r.y; }
float Size(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

}  // namespace

RectTransform& ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return *v;
    return rectTransform();
}

ScrollRect::Bounds ScrollRect::CurrentBounds() const {
    Bounds b;
    RectTransform& view = viewRect();
    b.view = view.rect();
    RectTransform* c = content.Get();
    if (!c) {
        // Without content the bounds equal the view, so no edge is crossed and both normalized
        // positions read 0.
        b.content = b.view;
        return b;
    }
    Vec2 corners[4];
    // Going through world space handles content that is scaled, turned or nested deeper under the
    // view; the result is the upright box round the four corners in view units.
    c->GetWorldCorners(corners);
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    const Transform& viewTransform = view.transform();
    const bool tilted = viewTransform.isTiltedInChain();
    // The view's placement found once for the four corners.
    const Transform::Placement placement = tilted ? Transform::Placement{} : viewTransform.worldPlacement();
    for (Vec2 w : corners) {
        Vec2 p = tilted ? viewTransform.InverseTransformPoint(w) : placement.InverseTransformPoint(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Rect r{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    // A content smaller than the view scrolls as if it were as large, kept at its pivot's side.
    for (int axis = 0; axis < 2; ++axis) {
        float excess = Size(b.view, axis) - Size(r, axis);
        if (excess <= 0) continue;
        float pivot = axis == 0 ? c->pivot.x : c->pivot.y;
        // Shifts the centre so that the widening happens away from the pivot. In a view from 0 to
        // 100, content from 40 to 100 with pivot 1 has an excess of 40; its centre goes from 70 to
        // 50, and the bounds become 0 to 100 with the top edge unmoved.
        float centre = Min(r, axis) + Size(r, axis) / 2 - excess * (pivot - 0.5f);
        float size = Size(b.view, axis);
        if (axis == 0) {
            r.x = centre - size / 2;
            r.width = size;
        } else {
            r.y = centre - size / 2;
            r.height = size;
        }
    }
    b.content = r;
    return b;
}

Rect ScrollRect::contentBounds() const { return CurrentBounds().content; }
Rect ScrollRect::viewBounds() const { return CurrentBounds().view; }

// Returns what must be added to a move of `delta` to leave no gap at an edge; locked axes give
// zero. With the view at 0 to 100 and content at 0 to 300, a move of 20 to the right opens a gap
// on the left and gives -20. CurrentBounds makes the content at least as large as the view, so
// gaps on both sides of an axis do not arise together.
Vec2 ScrollRect::CalculateOffset(const Bounds& b, Vec2 delta) const {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    if (horizontal) {
        float min = b.content.x + delta.x, max = b.content.XMax() + delta.x;
        float minOffset = b.view.x - min, maxOffset = b.view.XMax() - max;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical) {
        float min = b.content.y + delta.y, max = b.content.YMax() + delta.y;
        float minOffset = b.view.y - min, maxOffset = b.view.YMax() - max;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    // An unchanged position skips Apply, which would walk the content's whole subtree.
    if (position == c->anchoredPosition) return;
    c->anchoredPosition = position;
    c->Apply();
}

float ScrollRect::horizontalNormalizedPosition() const {
    Bounds b = CurrentBounds();
    // With nothing hidden the division below would be by zero or nearly so; the answer is then one
    // of the two ends.
    if (b.content.width <= b.view.width + 0.001f) return b.view.x > b.content.x ? 1.f : 0.f;
    // With the view at 0 to 100 and content at -50 to 250, 50 of the 200 hidden units lie to the
    // left, giving 0.25.
    return (b.view.x - b.content.x) / (b.content.width - b.view.width);
}

float ScrollRect::verticalNormalizedPosition() const {
    Bounds b = CurrentBounds();
    if (b.content.height <= b.view.height + 0.001f) return b.view.y > b.content.y ? 1.f : 0.f;
    return (b.view.y - b.content.y) / (b.content.height - b.view.height);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    Bounds b = CurrentBounds();
    float hidden = Size(b.content, axis) - Size(b.view, axis);
    // The inverse of the getters: 0.25 of 200 hidden units puts the content's lower edge 50 below
    // the view's. The value is not clamped, and a locked axis is moved as well.
    float contentMin = Min(b.view, axis) - value * hidden;
    float move = contentMin - Min(b.content, axis);
    if (std::fabs(move) > 0.01f) {
        Vec2 p = c->anchoredPosition;
        At(p, axis) += move;
        c->anchoredPosition = p;
        c->Apply();
        // Otherwise a glide still under way would carry the content off the position just set.
        At(velocity_, axis) = 0;
    }
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // A press catches gliding content, even if no drag follows.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsActive() || !content) return;
    // From the press, so the content keeps under the finger across the drag threshold.
    if (!viewRect().ScreenPointToLocal(eventData.pressPosition, pointerStartLocal_)) return;
    contentStartPosition_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerButton::Left || !IsActive() || !content) return;
    Vec2 local;
    if (!viewRect().ScreenPointToLocal(eventData.position, local)) return;
    Bounds b = CurrentBounds();
    // Measured from the start of the drag rather than added up per event, so rounding and the
    // rubber effect do not build up and the content returns with the pointer.
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vec2 offset = CalculateOffset(b, position - content->anchoredPosition);
    // The full correction first puts the content at the edge; the elastic type then gives part of
    // it back. A pull 100 past the left edge of a view 100 wide has offset -100 and ends about 35
    // past it.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, b.view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, b.view.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // The velocity is kept on purpose of the glide: LateUpdate measured it during the drag and now
    // lets it run on.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActive() || !content) return;
    Vec2 delta = eventData.scrollDelta;
    // The wheel turned away from the player moves the content down, showing what is above.
    delta.y *= -1;
    if (vertical && !horizontal) {
        // A view that scrolls along one axis takes the stronger of the two wheel directions, so a
        // sideways wheel also moves a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    if (eventData.IsScrolling()) scrolling_ = true;
    Vec2 position = content->anchoredPosition + delta * scrollSensitivity;
    // Only the clamped type is held at the edge here; elastic content may pass it and is pulled
    // back in LateUpdate.
    if (movementType == MovementType::Clamped) position += CalculateOffset(CurrentBounds(), position - content->anchoredPosition);
    SetContentAnchoredPosition(position);
}

void ScrollRect::UpdateScrollbars(const Bounds& b, Vec2 offset) {
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        // The handle shows the visible share and shrinks while the content is pulled past an edge:
        // a view of 100 on content of 400 gives 0.25, or 0.2 with an offset of 20.
        h->SetSize(b.content.width > 0 ? Mathf::Clamp01((b.view.width - std::fabs(offset.x)) / b.content.width) : 1);
        // Set without notifying, since the bar's listener would call back into the normalized
        // setter, which can move the content and stop its glide.
        h->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        v->SetSize(b.content.height > 0 ? Mathf::Clamp01((b.view.height - std::fabs(offset.y)) / b.content.height) : 1);
        v->SetValueWithoutNotify(verticalNormalizedPosition());
    }
}

void ScrollRect::LateUpdate() {
    HookScrollbars();
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Bounds b = CurrentBounds();
    Vec2 offset = CalculateOffset(b, {});
    // The bounds stand unless the content is moved here.
    bool moved = false;
    if (!dragging_ && dt > 0 && (offset != Vec2{} || velocity_ != Vec2{})) {
        Vec2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = At(velocity_, axis);
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                // Wheel input in this frame makes the spring softer, so it resists continued
                // scrolling less.
                float smooth = scrolling_ ? elasticity * 3 : elasticity;
                float current = At(position, axis);
                // The target is the current position plus the offset, which is the edge itself.
                At(position, axis) = SmoothDamp(current, current + At(offset, axis), speed, smooth, dt);
                if (std::fabs(speed) < 1) speed = 0;
            } else if (inertia) {
                // Raising the rate to the power of dt makes the slowdown independent of the frame
                // rate: at 0.135, a speed of 1000 falls to 135 after one second however many
                // frames that takes.
                speed *= std::pow(decelerationRate, dt);
                if (std::fabs(speed) < 1) speed = 0;
                At(position, axis) += speed * dt;
            } else {
                speed = 0;
            }
        }
        // The bounds `b` are from before this move, so the whole distance moved is passed as the
        // delta.
        if (movementType == MovementType::Clamped) position += CalculateOffset(b, position - c->anchoredPosition);
        SetContentAnchoredPosition(position);
        moved = true;
    }
    if (dragging_ && inertia && dt > 0) {
        // previousPosition_ still holds the last recorded position and must be updated only after
        // this. Holding the pointer still gives a new velocity of zero, so the blended speed fades
        // before the release.
        Vec2 newVelocity = (c->anchoredPosition - previousPosition_) / dt;
        velocity_ = Vec2::Lerp(velocity_, newVelocity, Mathf::Clamp01(dt * 10));
    }
    if (moved) b = CurrentBounds();
    if (!hasPrevious_ || b.view != previousViewBounds_ || b.content != previousContentBounds_ ||
        c->anchoredPosition != previousPosition_) {
        UpdateScrollbars(b, CalculateOffset(b, {}));
        // The first pass only records the state and sets the bars; listeners hear of changes after
        // that.
        if (hasPrevious_) onValueChanged.Invoke(normalizedPosition());
        previousViewBounds_ = b.view;
        previousContentBounds_ = b.content;
        previousPosition_ = c->anchoredPosition;
        hasPrevious_ = true;
    }
    scrolling_ = false;
}

void ScrollRect::HookScrollbars() {
    // Scroll bars may be set after the view is enabled: follow whatever is set now.
    if (hookedHorizontal_.Get() != horizontalScrollbar.Get()) {
        // The listener number belongs to the bar it was added to, so it is removed from the old
        // bar before the new bar's number replaces it.
        if (Scrollbar* old = hookedHorizontal_.Get()) old->onValueChanged.RemoveListener(horizontalListener_);
        hookedHorizontal_ = horizontalScrollbar;
        if (Scrollbar* h = hookedHorizontal_.Get())
            horizontalListener_ = h->onValueChanged.AddListener([this](float v) { SetHorizontalNormalizedPosition(v); });
    }
    if (hookedVertical_.Get() != verticalScrollbar.Get()) {
        if (Scrollbar* old = hookedVertical_.Get()) old->onValueChanged.RemoveListener(verticalListener_);
        hookedVertical_ = verticalScrollbar;
        if (Scrollbar* v = hookedVertical_.Get())
            verticalListener_ = v->onValueChanged.AddListener([this](float value) { SetVerticalNormalizedPosition(value); });
    }
}

// Both listeners capture `this`, so they must be gone before the view is. Clearing the hooked
// references also lets the next HookScrollbars see a difference and add the listeners again.
void ScrollRect::UnhookScrollbars() {
    if (Scrollbar* h = hookedHorizontal_.Get()) h->onValueChanged.RemoveListener(horizontalListener_);
    if (Scrollbar* v = hookedVertical_.Get()) v->onValueChanged.RemoveListener(verticalListener_);
    hookedHorizontal_.Reset();
    hookedVertical_.Reset();
}

void ScrollRect::OnEnable() { HookScrollbars(); }

void ScrollRect::OnDisable() {
    UnhookScrollbars();
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::DumpState(nlohmann::json& fields) const {
    Vec2 n = normalizedPosition();
    fields["normalizedPosition"] = {n.x, n.y};
}
