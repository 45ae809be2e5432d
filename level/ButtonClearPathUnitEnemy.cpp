/*
 * Times how long a pointer is held on the button and clears the enemy path when it is released
 * after a long enough hold. The press and release handlers keep the pointer and start time, from
 * which Update fills the progress ring.
 */
#include "level/ButtonClearPathUnitEnemy.h"

#include <algorithm>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"

namespace {
// The clock counts in steps; a hold of exactly three seconds must not fall short by a rounding.
constexpr double ClockSlack = 1e-6;
}  // namespace

void ButtonClearPathUnitEnemy::OnPointerDown(PointerEventData& eventData) {
    // A second press takes over the id and restarts the clock, so the first pointer's release is
    // then ignored.
    PointerId = eventData.pointerId;
    timeStamp = Time::unscaledTime();
    pressed_ = true;
}

void ButtonClearPathUnitEnemy::OnPointerUp(PointerEventData& eventData) {
    if (eventData.pointerId != PointerId) return;
    pressed_ = false;
    if (Time::unscaledTime() - timeStamp + ClockSlack < HoldSeconds) return;
    if (EngineLevel* level = Managers::engineLevel.Get()) level->ClearPathUnitEnemy();
    timeStamp = 0;
}

void ButtonClearPathUnitEnemy::Update() {
    UiImage* ring = HoldProgress.Get();
    if (!ring) return;
    float held = pressed_ ? static_cast<float>((Time::unscaledTime() - timeStamp) / HoldSeconds) : 0;
    // The ring stops at full; the action still waits for the release.
    ring->fillAmount = std::min(held, 1.f);
    if (ring->enabled() != pressed_) ring->SetEnabled(pressed_);
}
