#pragma once

// Registers the towers with the game: their sprites, the templates of the machine gun, the laser
// and the command post (named by their kind names), the circle, canvas and smoke templates, the
// values each kind reads from its row, and the tower side of the tower manager and of the enemy's
// damage credit. Safe to call more than once.
void RegisterTowerKinds();
