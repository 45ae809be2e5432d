// The per-kind strike timers: the free reload and the charge-up.
#include "strikes/StrikeManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ButtonData.h"
#include "core/ButtonSendMessage.h"
#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "level/EngineLevel.h"
#include "strikes/EngineStrike.h"
#include "strikes/StrikeBase.h"

namespace {

bool Started(const IGameManager* manager) {
    return manager && manager->status() == ManagerStatus::Started;
}

bool LevelStarted() {
    return Started(Managers::engineLevel.Get());
}

// The first wave has been called and the game works.
bool Counting() {
    EngineLevel* level = Managers::engineLevel.Get();
    return Managers::isGameWork_cached && level && !level->isFirstWave;
}

bool Interactable(const ButtonData& button) {
    const Button* control = button.btn.Get();
    return control && control->IsInteractable();
}

}  // namespace

void StrikeManager::Start() {
    // A name set before Start wins; otherwise the object's name serves as the kind.
    if (StrikeName.empty()) StrikeName = gameObject()->name();
    StartRoutine(Init());
}

int StrikeManager::Owned() const {
    const EngineStrike* strikes = EngineStrike::Current();
    return strikes ? strikes->OwnedCount(StrikeName) : 0;
}

std::string StrikeManager::CountdownText(float timeLeft) {
    // Both parts are cut down, not rounded: 125.7 seconds gives 2 minutes and 5 seconds, "02:05".
    const int minutes = static_cast<int>(timeLeft / 60);
    const int seconds = static_cast<int>(std::fmod(timeLeft, 60.f));
    return FormatInvariant("{0:D2}:{1:D2}", minutes, seconds);
}

std::string StrikeManager::ChargeText(float progressValue, int upgradeLevel) {
    // Progress 0.5 at level 2 gives 50 + 200, "250%".
    return std::to_string(static_cast<int>(progressValue * 100) + upgradeLevel * 100) + "%";
}

void StrikeManager::WriteCountdown() {
    if (ButtonData* button = btnData.Get())
        if (Text* label = button->Label2.Get()) label->text = CountdownText(ReloadTimeLeft);
}

void StrikeManager::UpdateBomberLabel(float progressValue, int upgradeLevel) {
    if (ButtonData* button = btnData.Get())
        if (Text* label = button->Label2.Get()) label->text = ChargeText(progressValue, upgradeLevel);
}

void StrikeManager::UpdateButton() {
    ButtonData* button = btnData.Get();
    if (!button) return;
    if (Owned() > 0) {
        button->EnableButton();
        return;
    }
    if (Text* label = button->Label1.Get()) label->text.clear();
    if (Text* label = button->Label2.Get()) label->text.clear();
    button->DisableButton();
    if (ButtonSendMessage* relay = buttonMsg.Get()) relay->Target = nullptr;
}

// Waits for the data and strike managers, then starts both timers. They run side by side and meet
// through the owned count: a strike granted by the reload ends the charge routine's idle wait.
Routine StrikeManager::Init() {
    while (!Started(Managers::dataManager.Get())) co_await Wait::Frame();
    while (!Started(EngineStrike::Current())) co_await Wait::Frame();
    EngineStrike* strikes = EngineStrike::Current();
    // A null list ends the manager here, with neither timer started.
    if (!strikes || !strikes->Owned(StrikeName)) {
        Log::Error(StrikeName + "not found");
        co_return;
    }
    StartRoutine(RoutineEngineProgress());
    StartRoutine(RoutineEngineTimeOut());
}

// Alternates between two loops for as long as the component runs: one counts down and grants a
// strike, the other holds at 0 until none is owned. Both return to their top through a fixed step
// and a wait for the game to work, so a pause freezes the time left.
Routine StrikeManager::RoutineEngineTimeOut() {
    while (!LevelStarted()) co_await Wait::Frame();
    // A missing button counts as locked, so a manager without one waits here and grants nothing.
    auto locked = [this] { return !btnData || btnData->isLock; };
    while (locked()) co_await Wait::FixedStep();
    const float* reload = nullptr;
    if (EngineStrike* strikes = EngineStrike::Current())
        if (const StrikeData* row = strikes->Dictionary_StrikeData.Find(StrikeName)) reload = row->Dictionary_Data.Find("Reload");
    // A kind whose row has no "Reload" gets no free strikes.
    if (!reload) co_return;
    // Copied because the pointer leads into the strike table and the value is needed across the
    // waits below.
    const float fullReload = *reload;
    // Any value other than -1 is a time left set beforehand, and the countdown carries on from it.
    if (ReloadTimeLeft == -1) ReloadTimeLeft = fullReload;
    float second = 0;
    if (Owned() == 0) WriteCountdown();
    while (!Counting()) co_await Wait::FixedStep();

    const float dt = Time::fixedDeltaTime();
    while (true) {
        // The countdown, while none of the kind is owned.
        while (true) {
            ReloadTimeLeft -= dt;
            // The last second is skipped: a reload of 30 grants its strike just after 29 seconds.
            if (ReloadTimeLeft < 1.0f) ReloadTimeLeft = 0;
            // A strike gained some other way ends the countdown without a free one.
            if (Owned() > 0) {
                ReloadTimeLeft = 0;
                break;
            }
            // Limits label writes to about one a second of counted time.
            second += dt;
            if (second > 1.0f) {
                WriteCountdown();
                second = 0;
            }
            if (ReloadTimeLeft > 0) {
                co_await Wait::FixedStep();
                while (!Managers::isGameWork_cached) co_await Wait::FixedStep();
                continue;
            }
            if (EngineStrike* strikes = EngineStrike::Current()) {
                strikes->CreateStrike(StrikeName);
                strikes->UpdateUI(StrikeName);
            }
            break;
        }
        // Held at 0 while one is owned; a full countdown again once the last is used.
        while (true) {
            // Also true at once if the grant above left the count at 0; a full countdown then
            // starts over.
            if (Owned() == 0) {
                ReloadTimeLeft = fullReload;
                co_await Wait::FixedStep();
                while (!Managers::isGameWork_cached) co_await Wait::FixedStep();
                break;
            }
            co_await Wait::FixedStep();
            while (!Managers::isGameWork_cached) co_await Wait::FixedStep();
        }
    }
}

// Waits for a first owned strike with its values loaded, then either just follows the owned count
// (a kind without "FireReload") or runs the charge timers one fixed step at a time.
Routine StrikeManager::RoutineEngineProgress() {
    auto waiting = [this] { return !LevelStarted() || Owned() == 0; };
    while (waiting()) co_await Wait::Frame();
    // Every owned strike must have its values before the charge is shown.
    while (true) {
        // Fetched again on each pass, since the manager may have changed during the waits.
        EngineStrike* strikes = EngineStrike::Current();
        if (!strikes) co_return;
        while (strikes->bListStrikeLock) co_await Wait::Frame();
        bool pending = false;
        if (const EngineStrike::OwnedList* list = strikes->Owned(StrikeName))
            for (const Ref<StrikeBase>& ref : *list)
                if (const StrikeBase* s = ref.Get(); s && !s->isInit) pending = true;
        if (!pending) break;
        co_await Wait::Frame();
        while (!Managers::isGameWork_cached) co_await Wait::Frame();
    }
    auto notReady = [this] {
        EngineStrike* strikes = EngineStrike::Current();
        StrikeBase* first = strikes ? strikes->FirstOwned(StrikeName) : nullptr;
        return !btnData || btnData->isLock || !first || first->Dictionary_CurrentValue.empty();
    };
    while (notReady()) co_await Wait::FixedStep();

    EngineStrike* strikes = EngineStrike::Current();
    StrikeBase* first = strikes ? strikes->FirstOwned(StrikeName) : nullptr;
    if (!first || !first->Dictionary_CurrentValue.Contains("FireReload")) {
        // A kind without a charge: the button only follows the owned count.
        while (true) {
            if (Managers::isGameWork_cached)
                if (ButtonData* button = btnData.Get()) {
                    const int n = Owned();
                    // Acts only when the button disagrees with the count, so it isn't switched
                    // again on every step.
                    if (n > 0 && !Interactable(*button)) button->EnableButton();
                    if (n == 0 && Interactable(*button)) button->DisableButton();
                }
            co_await Wait::FixedStep();
        }
    }

    // Keeps the button off until the first wave is called; UpdateButton then sets it from the
    // count.
    if (ButtonData* button = btnData.Get()) button->DisableButton();
    isProgress = true;
    while (!Counting()) co_await Wait::FixedStep();
    UpdateButton();
    const float dt = Time::fixedDeltaTime();
    while (true) {
        // Clears the button when the last strike is used and sets it again once one is owned.
        if (Owned() == 0) {
            UpdateButton();
            auto idle = [this] { return !Managers::isGameWork_cached || Owned() == 0; };
            while (idle()) co_await Wait::FixedStep();
            UpdateButton();
        }
        strikes = EngineStrike::Current();
        if (!strikes) co_return;
        while (strikes->bListStrikeLock) co_await Wait::FixedStep();
        // Held while the list is pruned and walked. There is no wait before the release, and an
        // exit added in between would leave the lock set and stall the loops that wait for it.
        strikes->bListStrikeLock = true;
        if (EngineStrike::OwnedList* list = strikes->Owned(StrikeName)) {
            EngineStrike::Prune(*list);
            if (const StrikeBase* oldest = strikes->FirstOwned(StrikeName)) {
                const float total = oldest->FireReloadTimeTotal;
                // With a period of 20 and 15 left this is 1 - 15 / 20 = 0.25, shown as "25%", or
                // "125%" at level 1. A period of 0 shows 0 instead of dividing by it.
                const float progress = total > 0 ? 1 - oldest->FireReloadTimeLeft / total : 0;
                UpdateBomberLabel(progress, oldest->UpgradeLevel);
            }
            // All initialised strikes of the kind charge at the same time, though the label
            // follows the oldest.
            for (const Ref<StrikeBase>& ref : *list) {
                StrikeBase* s = ref.Get();
                if (!s || !s->isInit) continue;
                s->FireReloadTimeLeft -= dt;
                if (s->FireReloadTimeLeft <= 0) {
                    s->FireReloadTimeLeft = 0;
                    // If this leaves the time left at 0, the next step calls it again.
                    s->NextUpgradeLevel();
                }
            }
        }
        strikes->bListStrikeLock = false;
        co_await Wait::FixedStep();
        while (!Managers::isGameWork_cached) co_await Wait::FixedStep();
    }
}

void StrikeManager::DumpState(nlohmann::json& fields) const {
    fields["StrikeName"] = StrikeName;
    fields["ReloadTimeLeft"] = ReloadTimeLeft;
    fields["isProgress"] = isProgress;
}
