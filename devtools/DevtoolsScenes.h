#pragma once

// Registers the developer tools' scenes and templates with the game: the inventory's developer
// scene.
void RegisterDevtoolsScenes();
