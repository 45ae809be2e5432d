#pragma once

// Registers the lightning tower with the game: its sprites, its template under its kind name
// "TOWER_LIGHTNING" (mount, body, coil, glow, runes, sounds and four bolts with their flares) and
// the values it reads from its row. Called by RegisterTowerKinds; safe to call more than once.
void RegisterLightningTower();
