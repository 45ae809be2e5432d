#pragma once

class EngineLevel;

// The head-up display of a level scene, built in code: a screen canvas with its animator and an
// event system; the five panels (the upper bar with money, health, the wave label and the speed,
// options and pause buttons; the lower bar with the tower buttons' slots, the hide-menu button and
// the wave button; the strike panel; the compact options panel) with the slide animations that
// show and hide them; the wave and air-raid information labels and the frame-rate panel. Every
// control is handed to the level engine's scene references and bound to its handlers. Its
// pictures are painted by code in the scenery's style.
class LevelDisplay {
public:
    // Builds the display's objects for the level engine.
    static void Build(EngineLevel& level);
    // Lays the black cover of the scene fades over everything built on the display's canvas so
    // far; built last.
    static void BuildCover(EngineLevel& level);
    // Gives every button of the display's canvas built so far (the bars and the level's panels)
    // the press sound of the level's audio manager and the short shrink of a press.
    static void AddPressFeedback(EngineLevel& level);
    // Registers the display's pictures with the sprite library (once per run is enough).
    static void RegisterSprites();
};
