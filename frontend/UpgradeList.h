#pragma once
#include <vector>

#include "core/ButtonData.h"
#include "engine/Component.h"
#include "engine/Object.h"

// The upgrade buttons of one tower or strike panel of the upgrade scene, in chain order. The panel
// is tagged "TowerData" and named by its kind; each button is its child, named by its upgrade key.
class UpgradeList : public Component {
public:
    std::vector<Ref<ButtonData>> BtnDataList;
};
