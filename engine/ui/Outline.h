#pragma once
#include "engine/ui/Shadow.h"

// An outline round the graphic of its object, `effectDistance` wide; a kind of shadow, so a
// label with a shadow and an outline carries two shadow effects.
class Outline : public Shadow {
public:
    bool isOutline() const override { return true; }
};
