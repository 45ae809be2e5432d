#pragma once
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

// The children in one column, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};
