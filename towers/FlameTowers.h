#pragma once

// Registers the flame-thrower and the nitrogen tower: their sprites, their templates (named by
// their kind names "TOWER_FLAMETHROWER" and "TOWER_NITROGEN") and the values each reads from its
// row of the tower table. Called by RegisterTowerKinds; safe to call more than once.
void RegisterFlameTowers();
