#pragma once

// Registers the shell-launching towers with the game: the templates of the rocket launcher, the
// howitzer and the tornado tower (named by their kind names), the templates of their shells
// ("WeaponMissle", "WeaponMortal", "WeaponTornado"), the shells' sprites and the values each
// kind reads from its row. Safe to call more than once.
void RegisterShellTowers();
