#pragma once

// The scenes a program adds to the game's own, registered with them before anything runs. The game
// adds none (app/GameProgram.cpp); the developer program adds its check scenes
// (app/developer/DeveloperProgram.cpp).
void RegisterProgramScenes();
