#pragma once

// Registers the five enemy templates (ground unit, tracked vehicle, walking machine, aircraft,
// ship), the explosion effects and the crater decals.
void RegisterEnemyTemplates();
