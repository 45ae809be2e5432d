#pragma once
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"

// Plays an input script into an InputState, frame by frame, the same way every run.
class InputScriptPlayer {
public:
    // Turns a world point into a screen point (the drawing layer's camera), when an event is due.
    using WorldToScreen = std::function<Vec2(Vec2)>;

    explicit InputScriptPlayer(const InputScript& script, WorldToScreen worldToScreen = {});
    void SetWorldToScreen(WorldToScreen convert) { worldToScreen = std::move(convert); }

    // Feeds the events due in frame number `frame`, which starts `time` seconds after the run
    // began, into the state, in the order of their lines. Call it once a frame, after
    // InputState::BeginFrame and before the frame's updates. Returns how many were fed.
    int Feed(InputState& state, int frame, double time);
    // Every event has been fed.
    bool Finished() const { return scheduled.empty() && nextTimed >= timed.size(); }

private:
    void Apply(InputState& state, const InputEvent& e);

    WorldToScreen worldToScreen;
    // (frame due, position in the script) -> event.
    std::map<std::pair<int, int>, InputEvent> scheduled;
    // Events due at a time, by time; each becomes scheduled in the frame its time comes.
    std::vector<std::pair<int, InputEvent>> timed;
    size_t nextTimed = 0;
};
