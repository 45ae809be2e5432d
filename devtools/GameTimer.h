#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

// A per-frame timer service: callbacks at a fixed rate of game time, a given number of times or
// for ever. Nothing advances while the game's time is stopped.
class GameTimer : public Component {
public:
    // One timer of a service.
    class Timer {
    public:
        Timer(GameTimer& service, int id, float rate, int ticks, std::function<void()> callBack);

        int id;
        // From creation until the last call.
        bool isActive = true;
        // Seconds between calls (at least 0).
        float rate;
        // Number of calls, 0 for ever.
        int ticks;
        int ticksElapsed = 0;
        // Game time since the last call.
        float last = 0;
        std::function<void()> callBack;

        // Adds the frame time; calls back when the period is over; a finished timer queues its
        // own removal on the service it belongs to.
        void Tick();

    private:
        Ref<GameTimer> service_;
    };

    // The service created last.
    static Ref<GameTimer> time;

    // The timers in the order they were added.
    std::vector<std::unique_ptr<Timer>> timers;
    // Ids to remove before the next tick.
    std::vector<int> removalPending;
    // The last id handed out.
    int idCounter = 0;

    // A timer that calls for ever; returns its id.
    int AddTimer(float rate, std::function<void()> callBack);
    // A timer that calls `ticks` times (0: for ever); returns its id.
    int AddTimer(float rate, int ticks, std::function<void()> callBack);
    // Queues the id; its timer goes before the next tick.
    void RemoveTimer(int timerId);
    // Removes the first timer of each queued id, then empties the queue.
    void Remove();
    // Ticks every timer in order; a timer added by a callback during the pass is reached in it.
    void Tick();

    void Awake() override;
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;
};
