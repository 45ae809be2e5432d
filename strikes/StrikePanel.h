#pragma once
#include <string>
#include <vector>

class EngineLevel;
class EngineStrike;

// Builds the strike panel of the level's display: one strike button per kind (in the panel's
// slots, from the top, on a column that scrolls inside the panel), each with its pointer relay, its count and charge labels and its
// three looks; one kind manager per button; the panel's caption "Weapons" (Button_Weapon with
// label_ButtonWeapon); the strike manager's templates and pick-ups; and the level's blasts of
// the strike munitions.
class StrikePanel {
public:
    static void Build(EngineLevel& level, EngineStrike& strikes,
                      const std::vector<std::string>& kinds);
};
