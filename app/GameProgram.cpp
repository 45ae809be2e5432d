#include "app/ProgramScenes.h"

// The game offers the player's scenes only: the developer scenes live in towerdefence-dev.
void RegisterProgramScenes() {}
