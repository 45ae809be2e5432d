#pragma once
#include <cstdint>
#include <map>

#include "engine/input/InputState.h"

union SDL_Event;

// Turns the SDL window's events (keys, mouse, wheel, fingers, resize, quit) into an InputState.
class SdlInput {
public:
    explicit SdlInput(InputState& state) : state(state) {}

    // Reads every waiting SDL event into the state; returns how many there were.
    int PollEvents();
    // One event, for a loop that polls SDL itself.
    void HandleEvent(const SDL_Event& event);

private:
    Vec2 FingerPixels(uint32_t windowId, float x, float y) const;

    InputState& state;
    // SDL's finger ids mapped to the small ids the game sees (0 for the first finger down).
    std::map<int64_t, int> fingers;
};
