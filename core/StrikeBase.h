#pragma once
#include <string>

#include "engine/Component.h"

// The base of the strikes a strike button aims (the strike kinds come with the strikes).
class StrikeBase : public Component {
public:
    std::string StrikeName;
    // The charge level.
    int UpgradeLevel = 0;
    float FireReloadTimeLeft = 0;

    // The aiming entry of a press on the strike's button; each strike kind starts its aiming here.
    virtual void ButtonClick_Down() {}
};
