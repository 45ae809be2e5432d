#pragma once
#include <string>
#include <vector>

class SpriteLibrary;

// The lightning tower's own sprites, painted by code in the towers' style (seen from above,
// flat colours with a soft top light and a dark outline, 64 pixels a world unit): the coil that
// sits on the tower's body at each of its six stages (one more ring and more electrodes each
// stage), the glow around it while it fires and the flare at each end of a bolt.
class LightningSprites {
public:
    // The coil of a stage (0 to 5).
    static std::string Coil(int stage);
    // The coils of stages 0 to 5.
    static std::vector<std::string> CoilList();
    static const char* Glow() { return "tower_lightning_glow"; }
    static const char* Flare() { return "tower_lightning_flare"; }
    // Every sprite name painted here.
    static std::vector<std::string> Names();
    // Registers them with the library (painted when first asked for).
    static void Register(SpriteLibrary& library);
};
