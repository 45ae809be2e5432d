/*
 * Runs callbacks from a list of timers, once per frame. Update first drops the timers queued for
 * removal and then ticks the rest; removals only go into the queue, so no timer is erased while
 * the pass is running.
 */
#include "devtools/GameTimer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Time.h"

Ref<GameTimer> GameTimer::time;

GameTimer::Timer::Timer(GameTimer& service, int id, float rate, int ticks, std::function<void()> callBack)
    : id(id), rate(std::max(rate, 0.f)), ticks(std::max(ticks, 0)), callBack(std::move(callBack)), service_(&service) {}

void GameTimer::Timer::Tick() {
    // The time restarts from 0 after a call, so the excess is dropped: at a rate of 0.5 and frames
    // of 0.2 seconds the call comes every third frame, about 0.6 seconds apart. A frame makes at
    // most one call per timer, however long it was.
    last += Time::deltaTime();
    if (!isActive || last < rate) return;
    ++ticksElapsed;
    last = 0;
    if (callBack) callBack();
    if (ticks > 0 && ticksElapsed == ticks) {
        isActive = false;
        // Its own service, not the one created last: ids are only unique within one service.
        if (GameTimer* service = service_.Get()) service->RemoveTimer(id);
    }
}

int GameTimer::AddTimer(float rate, std::function<void()> callBack) {
    return AddTimer(rate, 0, std::move(callBack));
}

int GameTimer::AddTimer(float rate, int ticks, std::function<void()> callBack) {
    ++idCounter;
    // Each timer is allocated on its own, so it stays in place when its callback adds another and
    // the vector grows.
    timers.push_back(std::make_unique<Timer>(*this, idCounter, rate, ticks, std::move(callBack)));
    return idCounter;
}

void GameTimer::RemoveTimer(int timerId) {
    // A timer removed during a pass can still call back if its turn comes later in that pass.
    removalPending.push_back(timerId);
}

void GameTimer::Remove() {
    for (int id : removalPending) {
        auto it = std::find_if(timers.begin(), timers.end(), [id](const auto& t) { return t->id == id; });
        if (it != timers.end()) timers.erase(it);
    }
    removalPending.clear();
}

void GameTimer::Tick() {
    // By index: a callback may add timers, which the pass then reaches too.
    for (size_t i = 0; i < timers.size(); ++i) timers[i]->Tick();
}

void GameTimer::Awake() {
    time = this;
}

void GameTimer::Update() {
    Remove();
    Tick();
}

void GameTimer::DumpState(nlohmann::json& fields) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& t : timers)
        list.push_back({{"id", t->id}, {"isActive", t->isActive}, {"ticksElapsed", t->ticksElapsed}});
    fields["timers"] = std::move(list);
    fields["idCounter"] = idCounter;
}
