/*
 * Keeps a value inside a range and maps it to and from a place on the track. Code and pointer
 * input both end in Set, which clamps, stores, redraws and then notifies. Drags arrive as a
 * fraction of the track's length, and UpdateVisuals turns the value back into a fraction to set
 * the anchors of fill and handle.
 */
#include "engine/ui/Slider.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"

void Slider::SetMinValue(float v) {
    if (minValue_ == v) return;
    minValue_ = v;
    Set(value_, true);
    // Set returns early when the value itself stays put, yet its fraction may have moved: 0.5 in
    // 0..1 is half way, but in 0..2 a quarter.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (maxValue_ == v) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (wholeNumbers_ == v) return;
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::ClampValue(float v) const {
    // The minimum may be larger than the maximum, so the bounds are sorted before clamping.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    float clamped = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers_) clamped = static_cast<float>(Mathf::RoundToInt(clamped));
    return clamped;
}

void Slider::Set(float input, bool sendCallback) {
    float v = ClampValue(input);
    if (v == value_) return;
    // Stored and drawn before the handlers run, so they see the new state, and a handler that sets
    // the same value again returns at once.
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

int Slider::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fillRect.Get()) {
        // Starts from the full track, then pulls in one edge. At 0.3 a left-to-right fill spans
        // 0..0.3 and a right-to-left one 0.7..1.
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        if (reversed()) (a == 0 ? fill->anchorMin.x : fill->anchorMin.y) = 1 - n;
        else (a == 0 ? fill->anchorMax.x : fill->anchorMax.y) = n;
    }
    if (RectTransform* handle = handleRect.Get()) {
        float at = reversed() ? 1 - n : n;
        // Equal minimum and maximum anchors pin the handle to one point along the track; the other
        // axis keeps its own anchors.
        if (a == 0) handle->anchorMin.x = handle->anchorMax.x = at;
        else handle->anchorMin.y = handle->anchorMax.y = at;
    }
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
    return IsActive() && IsInteractable() && eventData.button == PointerButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The track: the parent of the handle, else of the fill, else the slider itself.
    RectTransform* track = nullptr;
    auto parentRect = [](RectTransform* rt) -> RectTransform* {
        Transform* p = rt ? rt->transform().parent() : nullptr;
        return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
    };
    track = parentRect(handleRect.Get());
    if (!track) track = parentRect(fillRect.Get());
    if (!track) track = &rectTransform();
    Vec2 local;
    if (!track->ScreenPointToLocal(eventData.position, local)) return;
    Rect r = track->rect();
    int a = axis();
    float length = a == 0 ? r.width : r.height;
    if (length <= 0) return;
    // Measured from the rectangle's edge, since local zero need not lie there: with r.x = -50 and
    // width 200, local x 0 gives 0.25, or 0.75 when reversed. A pointer past an end counts as that
    // end.
    float n = Mathf::Clamp01(((a == 0 ? local.x - r.x : local.y - r.y)) / length);
    SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked again on each drag event, as the slider may have stopped taking input since the
    // press.
    if (!MayDrag(eventData)) return;
    UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Set draws nothing for an unchanged value, so a slider still at its initial value is placed
    // here.
    UpdateVisuals();
}

void Slider::DumpState(nlohmann::json& fields) const {
    Selectable::DumpState(fields);
    fields["value"] = value_;
}
