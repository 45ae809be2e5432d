/*
 * Plays script events into an InputState when they fall due. The constructor splits them: an event
 * with a frame goes straight into a map keyed by due frame and script position, an event with a
 * time into a list sorted by time. Feed first moves the timed events whose moment has come into
 * that map, then applies and erases the entries that are due, lowest key first.
 */
#include "engine/input/InputScriptPlayer.h"

#include <algorithm>

#include "engine/Log.h"

namespace {

// Frame times come from adding frame steps: allow for the rounding of that sum.
constexpr double TimeTolerance = 1e-6;

}  // namespace

InputScriptPlayer::InputScriptPlayer(const InputScript& script, WorldToScreen convert)
    : worldToScreen(std::move(convert)) {
    // Counted across both kinds of event, so those that land in the same frame play in script
    // order. It also keeps the map keys distinct: emplace would drop an event whose key was taken.
    int order = 0;
    for (const InputEvent& e : script.events()) {
        if (e.frame >= 0)
            scheduled.emplace(std::make_pair(e.frame + e.frameOffset, order), e);
        else
            timed.emplace_back(order, e);
        ++order;
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a.second.time < b.second.time; });
}

int InputScriptPlayer::Feed(InputState& state, int frame, double time) {
    while (nextTimed < timed.size() && timed[nextTimed].second.time <= time + TimeTolerance) {
        const auto& [order, e] = timed[nextTimed++];
        // The offset counts from the frame in which the time is reached: with frameOffset 3 and a
        // time reached in frame 90, the event is due in frame 93.
        scheduled.emplace(std::make_pair(frame + e.frameOffset, order), e);
    }
    int fed = 0;
    // With <= instead of ==, entries of frames that were passed over are still caught up here.
    while (!scheduled.empty() && scheduled.begin()->first.first <= frame) {
        Apply(state, scheduled.begin()->second);
        scheduled.erase(scheduled.begin());
        ++fed;
    }
    return fed;
}

void InputScriptPlayer::Apply(InputState& state, const InputEvent& e) {
    Vec2 position = e.position;
    if (e.hasPosition && e.world) {
        if (!worldToScreen) {
            Log::Error("input script: line " + std::to_string(e.line) +
                       ": a world point needs a camera to turn it into a screen point, and there is none; skipped");
            return;
        }
        position = worldToScreen(e.position);
    }
    switch (e.type) {
        case InputEventType::Touch:
            if (e.phase == InputEventPhase::Down) {
                state.TouchDown(e.id, position);
            } else if (e.phase == InputEventPhase::Move) {
                state.TouchMove(e.id, position);
            } else if (e.hasPosition) {
                state.TouchUp(e.id, position);
            } else {
                state.TouchUp(e.id);
            }
            break;
        case InputEventType::Mouse:
            // The move comes first because a left press or release may start or end a simulated
            // touch at the mouse's current position.
            if (e.hasPosition) state.MouseMove(position);
            if (e.phase == InputEventPhase::Down) state.MouseButtonDown(e.id);
            if (e.phase == InputEventPhase::Up) state.MouseButtonUp(e.id);
            break;
        case InputEventType::Wheel:
            state.AddWheel(e.wheel);
            break;
        case InputEventType::Key:
            if (e.phase == InputEventPhase::Down)
                state.KeyDown(e.key);
            else
                state.KeyUp(e.key);
            break;
        case InputEventType::Acceleration:
            state.SetAcceleration(e.acceleration);
            break;
        case InputEventType::Focus:
            state.SetFocused(e.focused);
            break;
    }
}
