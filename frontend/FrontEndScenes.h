#pragma once

// Registers the front-end scenes under their names (frontend/SceneNames.h): the splash, the
// language choice, the main menu, the level map, the loading screen, the rate scene and the
// birth-year request scene.
void RegisterFrontEndScenes();
