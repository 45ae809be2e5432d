#pragma once

class EngineLevel;
class EngineTower;

// The right tower panel of a level scene, built in code in the level display's style: the
// selected tower's name and values, the target-mode button, the target-priority slots, the
// upgrade button with its progress bar, the hell-fire button with the automatic hell-fire
// switch, and the sale button. It is handed to the level engine (Panel_Right) and to the tower
// manager (its labels, buttons, switch, bar and slots), bound to the manager's handlers, slides
// by the level's canvas animator ("isPanelRight") and lies under the options panel.
class TowerPanelBuilder {
public:
    // Registers the panel's painted pictures with the sprite library (again is harmless).
    static void RegisterSprites();
    // Builds the panel on the level's display canvas; a level engine that already has a right
    // panel keeps it and nothing is built.
    static void Build(EngineLevel& level, EngineTower& manager);
    // The number of target-priority slots the panel offers.
    static constexpr int PrioritySlotCount = 3;
};
