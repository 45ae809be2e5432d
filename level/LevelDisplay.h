#pragma once

class EngineLevel;

// The head-up display of a level scene, built in code: the top bar with money, health, the wave
// label and the pause and options buttons; the wave button; the wave and air-raid information
// labels; the frame-rate panel and the black cover that fades away at the
// start. Every control is handed to the level engine's scene references and bound to its
// handlers. Its pictures are painted by code in the scenery's style.
class LevelDisplay {
public:
    // Builds the display's objects (a screen canvas and an event system) for the level engine.
    static void Build(EngineLevel& level);
    // Registers the display's pictures with the sprite library (once per run is enough).
    static void RegisterSprites();
};
