#pragma once

class EngineLevel;

// The level scene's display panels, built in code: the upper bar (money, health, wave, the pause,
// speed and options buttons), the lower bar with its tower buttons, the wave and hide-menu
// buttons, the strike panel, the compact options panel, the wave and air-raid labels (the high
// score at a victory), the options panel with its controls, the saved-waves panel and the black
// cover of the scene fade. A screen canvas carries them, with the animator that shows and hides
// the five panels. A control the level engine already has (another builder's) is kept and not
// built again. Every control is handed to the level engine and bound to its handlers.
void BuildLevelPanels(EngineLevel& level);

// Registers the panels' painted pictures with the sprite library (again is harmless).
void RegisterLevelPanelSprites();
