#pragma once
#include "towers/Tower.h"

// A tower kind that only stands: the common start and empty slots. Outside the price table it
// upgrades for nothing and sells for nothing.
class CommandPost : public Tower {
public:
    void Init() override { InitBefore(); }
};
