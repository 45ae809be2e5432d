#pragma once
#include <string>
#include <vector>

class SpriteLibrary;

// The enemies' sprites, painted by code in one style: bodies seen from above, their tracks,
// rotors, legs and walking frames.
class EnemySprites {
public:
    // Every enemy sprite name, in table order.
    static const std::vector<std::string>& Names();
    // Registers every enemy sprite with the library (painted when first asked for).
    static void Register(SpriteLibrary& library);
};
