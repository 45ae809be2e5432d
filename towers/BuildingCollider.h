#pragma once
#include "engine/Component.h"

// Marks the object a tower stands on; it has no behaviour.
class BuildingCollider : public Component {};
