#pragma once

// Registers the front-end scenes under their names (frontend/SceneNames.h): the splash, the
// language choice, the main menu, the level map, the loading screen, the rate scene and the
// birth-year request scene.
void RegisterFrontEndScenes();

// The game's whole scene list, composed here where every part is known: the level scenes with
// their towers, strikes and shop, and the front-end scenes.
void RegisterGameScenes();
