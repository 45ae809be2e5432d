#pragma once
#include <string>

class SpriteLibrary;

// The strikes' sprites, painted by code in the towers' style (seen from above, nose up, flat
// colours with a soft top light and a dark outline, 64 pixels a world unit): the bomber and the
// missile carrier, the bomb, the EMP bomb and the nuclear missile, the frost an EMP blast leaves,
// the marker's particle ring, the bonus pick-up, the black hole's swirl, and the strike buttons'
// pictures.
class StrikeSprites {
public:
    static constexpr const char* Bomber = "strike_bomber";
    static constexpr const char* Carrier = "strike_carrier";
    static constexpr const char* Launcher = "strike_launcher";
    static constexpr const char* Bomb = "strike_bomb";
    static constexpr const char* EmpBomb = "strike_bomb_emp";
    static constexpr const char* NuclearMissile = "strike_missile_nuclear";
    static constexpr const char* Mine = "strike_mine";
    static constexpr const char* Arrow = "strike_arrow";
    static constexpr const char* Frost = "strike_emp_frost";
    static constexpr const char* MarkerRing = "strike_marker_ring";
    static constexpr const char* Bonus = "strike_bonus";
    static constexpr const char* BlackHole = "strike_black_hole";
    static constexpr const char* PanelHeader = "strike_panel_header";

    // The strike button of a kind in its enabled, disabled and locked looks.
    static std::string Button(const std::string& kind, const std::string& look);
    // Registers every strike sprite (painted when first asked for), the buttons of the kinds
    // given; safe to call more than once.
    static void Register(SpriteLibrary& library);
    static void RegisterButton(SpriteLibrary& library, const std::string& kind);
};
