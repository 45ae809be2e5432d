#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

class EngineLevel;
class GameObject;

// The level scene's developer strip of the action log, built in code and handed to the level
// engine: the two indicator labels (shown while the log and the replay are on) and the four
// developer buttons (the log and replay switches, the level's ready-made saves and logs written
// or deleted). The buttons show only for a player record with the developer's replay switch on.
void BuildLevelDeveloperPanel(EngineLevel& level);

// Shows the developer buttons once the level has started, when the player record allows them.
class LevelDeveloperPanel : public Component {
public:
    Ref<GameObject> Buttons;
    void Start() override;

private:
    Routine Init();
};
