/*
 * Creates the strike named by StrikeName when the pick-up is pressed, entered by the pointer, or
 * left until timeLeft runs out. All three paths meet in ButtonHandler, where isPress lets one of
 * them through.
 */
#include "strikes/StrikeBonusClick.h"

#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "level/EngineLevel.h"
#include "strikes/EngineStrike.h"

void StrikeBonusClick::Start() {
    StartRoutine(AutoClick());
}

void StrikeBonusClick::OnPointerDown(PointerEventData& eventData) {
    (void)eventData;
    ButtonHandler();
}

void StrikeBonusClick::OnPointerEnter(PointerEventData& eventData) {
    (void)eventData;
    ButtonHandler();
}

Routine StrikeBonusClick::AutoClick() {
    while (true) {
        co_await Wait::FixedStep();
        // Time spent paused does not shorten the countdown.
        if (!Managers::isGameWork_cached) continue;
        timeLeft -= Time::fixedDeltaTime();
        if (timeLeft <= 0) break;
    }
    ButtonHandler();
}

void StrikeBonusClick::ButtonHandler() {
    EngineLevel* level = Managers::engineLevel.Get();
    // A call refused here leaves isPress false, so a tap after the options close still works.
    if (StrikeName.empty() || (level && level->isOptions) || isPress) return;
    // Set before the strike is created, so a further event on this object cannot create a second
    // one.
    isPress = true;
    if (EngineStrike* strikes = EngineStrike::Current()) strikes->CreateStrike(StrikeName);
    if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playButtonBonus();
    // The whole pick-up goes: the root of the object the tap area sits in.
    Transform* root = &transform();
    while (root->parent()) root = root->parent();
    GameObject::Destroy(&root->gameObject());
}
