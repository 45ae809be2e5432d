/*
 * Keeps a value from 0 to 1 and a handle size given as a share of the track, and shows both
 * through the handle's anchors. Presses and drags are converted into a position along the handle's
 * parent and end in Set, the one place where the value changes. Reversed directions mirror the
 * position along the track while the value keeps its meaning.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"

int Scrollbar::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Scrollbar::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

void Scrollbar::SetValue(float v) { Set(v, true); }

void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float input, bool sendCallback) {
    float v = Mathf::Clamp01(input);
    // With 5 steps an input of 0.3 becomes round(1.2) / 4 = 0.25. Rounding comes before the
    // comparison, so dragging within one step neither redraws nor notifies.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(v);
}

void Scrollbar::SetSize(float s) {
    s = Mathf::Clamp01(s);
    if (s == size_) return;
    size_ = s;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    // The handle's start covers only the track it leaves free, so value 1 ends exactly at the far
    // edge. Size 0.2 and value 0.5 give 0.4 to 0.6; reversed, value 0 starts at 0.8.
    float start = value_ * (1 - size_);
    if (reversed()) start = 1 - start - size_;
    handle->anchorMin = {0, 0};
    handle->anchorMax = {1, 1};
    if (axis() == 0) {
        handle->anchorMin.x = start;
        handle->anchorMax.x = start + size_;
    } else {
        handle->anchorMin.y = start;
        handle->anchorMax.y = start + size_;
    }
}

RectTransform* Scrollbar::Container() const {
    Transform* p = handleRect ? handleRect->transform().parent() : nullptr;
    auto* rt = p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
    return rt ? rt : &rectTransform();
}

bool Scrollbar::MayDrag(const PointerEventData& eventData) const {
    return IsActive() && IsInteractable() && eventData.button == PointerButton::Left && handleRect;
}

bool Scrollbar::PointerFraction(const PointerEventData& eventData, float& fraction, float& along) const {
    RectTransform* container = Container();
    Vec2 local;
    if (!container->ScreenPointToLocal(eventData.position, local)) return false;
    Rect r = container->rect();
    int a = axis();
    float length = a == 0 ? r.width : r.height;
    along = a == 0 ? local.x - r.x : local.y - r.y;
    float travel = length * (1 - size_);
    // A handle that fills the track has nowhere to go, and dividing by the travel would be
    // meaningless.
    if (travel <= 0) return false;
    // On a track of 200 with size 0.2 the travel is 160; a pointer at 100 with no grip offset puts
    // the handle's start at 80, a fraction of 0.5.
    float handleStart = along - grabOffset_ - length * size_ / 2;
    fraction = Mathf::Clamp01(handleStart / travel);
    if (reversed()) fraction = 1 - fraction;
    return true;
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    // A press beside the handle moves it one handle length toward the pointer.
    RectTransform* container = Container();
    Vec2 local;
    if (!container->ScreenPointToLocal(eventData.position, local)) return;
    Rect r = container->rect();
    int a = axis();
    float length = a == 0 ? r.width : r.height;
    float along = (a == 0 ? local.x - r.x : local.y - r.y) / (length > 0 ? length : 1);
    float start = value_ * (1 - size_);
    if (reversed()) start = 1 - start - size_;
    // A press on the handle leaves the value alone, so a drag can start from there without a jump.
    if (along >= start && along <= start + size_) return;
    bool towardEnd = along > start + size_;
    if (reversed()) towardEnd = !towardEnd;
    // Size 0.2 and value 0.5 span 0.4 to 0.6, so a press at 0.9 asks for 0.7; Set clamps steps
    // past either end.
    SetValue(value_ + (towardEnd ? size_ : -size_));
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
    // Cleared first so that a grip from an earlier drag is not reused; a press off the handle then
    // centres the handle on the pointer.
    grabOffset_ = 0;
    if (!MayDrag(eventData)) return;
    RectTransform* container = Container();
    Vec2 local;
    if (!container->ScreenPointToLocal(eventData.pressPosition, local)) return;
    Rect r = container->rect();
    int a = axis();
    float length = a == 0 ? r.width : r.height;
    float along = a == 0 ? local.x - r.x : local.y - r.y;
    float start = value_ * (1 - size_);
    if (reversed()) start = 1 - start - size_;
    float centre = (start + size_ / 2) * length;
    // Grabbing the handle off its centre keeps that grip while dragging.
    if (along >= start * length && along <= (start + size_) * length) grabOffset_ = along - centre;
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    float fraction, along;
    if (PointerFraction(eventData, fraction, along)) SetValue(fraction);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    // The setters skip unchanged values, so the handle's starting anchors are set here.
    UpdateVisuals();
}

void Scrollbar::DumpState(nlohmann::json& fields) const {
    Selectable::DumpState(fields);
    fields["value"] = value_;
    fields["size"] = size_;
}
