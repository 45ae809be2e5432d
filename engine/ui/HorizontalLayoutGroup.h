#pragma once
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

// The children in one row, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
