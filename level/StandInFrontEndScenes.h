#pragma once

// Stand-ins for the front end's scenes that a level leaves for ("RateScene", "LevelScene"),
// until the front end has its own: each shows its name and a button back to "Level 01". A name
// already registered keeps its scene.
void RegisterStandInFrontEndScenes();
