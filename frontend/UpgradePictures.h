#pragma once
#include <string>

// The icons of the upgrade tree, painted by code: one glyph per image name of the tree (power,
// range, sale, frost, ...; a star for a name it does not know), each in three looks: locked (not
// bought, dim), bought (lit) and pressed (selected). Registering again is harmless.
class UpgradePictures {
public:
    enum class Look { Locked, Bought, Press };

    // Registers the three looks of one image name.
    static void Register(const std::string& imageName);
    // The sprite name of one look of an image name ("upgrade_power_bought").
    static std::string SpriteName(const std::string& imageName, Look look);
};
