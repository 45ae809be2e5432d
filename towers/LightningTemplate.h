#pragma once

class GameObject;
class LightningRenderer;

// Registers the lightning tower with the game: its sprites, its template under its kind name
// "TOWER_LIGHTNING" (mount, body, coil, glow, runes, sounds and four bolts with their flares) and
// the values it reads from its row. Called by RegisterTowerKinds; safe to call more than once.
void RegisterLightningTower();

// One bolt as the lightning tower's: a child of root named "Lightning<n>" with its core and glow
// lines, the flare where it lands and, for the first (n 1), the flare where it starts. The
// lightning fireball's arcs are made the same way.
LightningRenderer* MakeLightningBolt(GameObject& root, int n);
