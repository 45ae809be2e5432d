// Tower hell fire: the reload, the ready state and the burst, with the ring and the runes.
#include <algorithm>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/UiImage.h"
#include "towers/CanvasTower.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"

namespace {

const Color kRuneGreen{0, 1, 0, 0.5f};
const Color kRuneRed{1, 0, 0, 0.8f};

// Calls SetActive only when the state differs, so the repeated calls of a running reload do
// nothing further. A null ring is ignored.
void Show(UiImage* ring, bool shown) {
    if (ring && ring->gameObject()->activeSelf() != shown) ring->gameObject()->SetActive(shown);
}

}  // namespace

// Only leaves a request, which HellFireUpdate takes up in the AVAILABLE state. A request made in
// another state stays set until then.
void Tower::TowerHellFire() {
    isStartHellFire = true;
    if (CanvasTower* c = CanvasTowerData.Get())
        if (UiImage* ring = c->progressHellFireStatus.Get()) {
            ring->fillAmount = 1;
            Show(ring, true);
        }
}

// Ends the wait, not the state: the next HellFireUpdate in RELOADING finds zero and makes the fire
// available.
void Tower::EnableHellFire() {
    ReloadHellFireTimeLeft = 0;
}

// Runs the cycle RELOADING, AVAILABLE, FIRE and back, with at most one change of state per call.
// The ring is optional; the timers run without it.
void Tower::HellFireUpdate(float fixedDeltaTime) {
    CanvasTower* c = CanvasTowerData.Get();
    UiImage* ring = c ? c->progressHellFireStatus.Get() : nullptr;
    switch (StatusHellFire) {
    case HELLFIRE_STATUS::RELOADING:
        if (ReloadHellFireTimeLeft > 0) {
            ReloadHellFireTimeLeft = std::max(ReloadHellFireTimeLeft - fixedDeltaTime, 0.f);
            // With a reload of 20 and 5 left, the value is 1 - 5 / 20 = 0.75.
            ReloadHellFireProgressBarValue = 1 - ReloadHellFireTimeLeft / HellFireReload;
            if (ring) {
                // Eases towards the value: a step of 0.02 closes 0.02 * 10 = 20% of the gap.
                ring->fillAmount = Mathf::Lerp(ring->fillAmount, ReloadHellFireProgressBarValue, fixedDeltaTime * 10);
                Show(ring, true);
            }
            return;
        }
        ReloadHellFireProgressBarValue = 1;
        if (ring) {
            ring->fillAmount = 0;
            Show(ring, false);
        }
        StatusHellFire = HELLFIRE_STATUS::AVAILABLE;
        setColorGreen();
        PlayRune();
        if (EngineTower* manager = Manager()) manager->TowerHellFireStatusHandler(this);
        return;
    case HELLFIRE_STATUS::AVAILABLE:
        if (!isStartHellFire) return;
        StatusHellFire = HELLFIRE_STATUS::FIRE;
        isStartHellFire = false;
        setColorRed();
        // Set when the burst starts but counted down only in RELOADING, so a full cycle lasts the
        // burst plus the whole reload.
        ReloadHellFireTimeLeft = HellFireReload;
        ReloadHellFireTimeLeftAction = HellFireTime;
        if (ring) {
            ring->fillAmount = 1;
            Show(ring, true);
        }
        StartHellFire();
        // Must follow the setting of ReloadHellFireTimeLeftAction, since the routine ends at once
        // when that is zero.
        StartRoutine(HellFireProgressBar());
        return;
    case HELLFIRE_STATUS::FIRE:
        if (ReloadHellFireTimeLeftAction > 0) {
            ReloadHellFireTimeLeftAction -= fixedDeltaTime;
            if (ReloadHellFireTimeLeftAction < 0) ReloadHellFireTimeLeftAction = 0;
            return;
        }
        StatusHellFire = HELLFIRE_STATUS::RELOADING;
        StopRune();
        setColorGreen();
        EndHellFire();
        if (EngineTower* manager = Manager()) manager->TowerHellFireStatusHandler(this);
        return;
    }
}

// Drains the ring frame by frame while HellFireUpdate counts the burst down: 1 left of 4 aims at
// 0.25. The canvas is looked up again after each wait, as it may be gone by then.
Routine Tower::HellFireProgressBar() {
    while (ReloadHellFireTimeLeftAction > 0) {
        CanvasTower* c = CanvasTowerData.Get();
        if (UiImage* ring = c ? c->progressHellFireStatus.Get() : nullptr)
            ring->fillAmount =
                Mathf::Lerp(ring->fillAmount, ReloadHellFireTimeLeftAction / HellFireTime, Time::deltaTime() * 10);
        // While isGameWork_cached is false the routine keeps waiting, so the ring holds its fill.
        co_await Wait::Frame();
        while (!Managers::isGameWork_cached) co_await Wait::Frame();
    }
}

void Tower::PlayRune() {
    for (const Ref<ParticleSystem>* rune : {&radarEffectRune, &radarEffectRuneSpin})
        if (ParticleSystem* p = rune->Get(); p && !p->isPlaying()) p->Play();
}

void Tower::StopRune() {
    for (const Ref<ParticleSystem>* rune : {&radarEffectRune, &radarEffectRuneSpin})
        if (ParticleSystem* p = rune->Get(); p && p->isPlaying()) p->Stop();
}

void Tower::setColorGreen() {
    setColorRune(kRuneGreen);
}

void Tower::setColorRed() {
    setColorRune(kRuneRed);
}

// Tints radarEffectRune alone; radarEffectRuneSpin keeps its own colour.
void Tower::setColorRune(Color color) {
    if (ParticleSystem* p = radarEffectRune.Get()) p->main.startColor = MinMaxGradient(color);
}
