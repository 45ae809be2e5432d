#pragma once

class EngineLevel;

// The level scene's two windows over the display, built in code on the display's canvas (so
// after LevelDisplay::Build): the options panel with its resume, restart, load and exit buttons,
// the speed slider, the panel-layout toggles and the path-preview toggle; and the saved-waves
// panel, whose rows the per-wave save fills. Every control is handed to the level engine and
// bound to its handlers.
void BuildLevelPanels(EngineLevel& level);

// Registers the pictures of the level's plates, slots, toggles and windows with the sprite
// library (again is harmless).
void RegisterLevelPanelSprites();
