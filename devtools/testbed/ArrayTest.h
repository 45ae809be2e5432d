#pragma once
#include <array>

#include "devtools/testbed/MultidimensionalString.h"
#include "engine/Component.h"

// Tries an array of string arrays: at its first frame it fills one entry and logs one item.
class ArrayTest : public Component {
public:
    std::array<MultidimensionalString, 10> multidimensional;

    void Start() override;
};
