#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/GameObject.h"

// A list of transforms a scene can fill; no behaviour.
class TransformList : public Component {
public:
    // The objects whose transforms the list holds.
    std::vector<Ref<GameObject>> TrList;
};
